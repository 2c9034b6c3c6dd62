#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/gfx/Billboards.h"
#include "engine/gfx/BlobShadow.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemsSystem.h"
#include "engine/util/Log.h"

namespace zv {

namespace {

// The bend as the shaders take it: (xBend, yBend) already scaled, then the two biases.
glm::vec4 BendUniform(const WorldBend& b, bool on) {
    if (!on || b.IsOff()) return glm::vec4(0.0f);
    return glm::vec4(b.xBend * 0.001f, b.yBend * 0.001f, b.xBias, b.yBias);
}

const char* kBendGlsl = R"(
uniform vec4 uBend;
vec4 Bend(vec4 vp) {
    float depth = -vp.z;
    float dx = max(0.0, depth - uBend.z), dy = max(0.0, depth - uBend.w);
    vp.x += uBend.x * dx * dx;
    vp.y += uBend.y * dy * dy;
    return vp;
}
)";

const char* kFogGlsl = R"(
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on (0/1)
float FogAmount(float dist) {
    return uFog.z * clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
}
)";

std::string Vs(const char* body) {
    return std::string("#version 300 es\nprecision highp float;\n") + kBendGlsl + body;
}
std::string Fs(const char* body) {
    return std::string("#version 300 es\nprecision mediump float;\n") + kFogGlsl + body;
}

const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmissive;
uniform mat4 uView;
uniform mat4 uProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFog;  // start, end, on (0/1)
uniform vec3 uEye;  // camera position, world
flat out vec4 vColor;
flat out vec3 vAxisU;  // which local axes span the face: the pattern's u and v
flat out vec3 vAxisV;
out vec3 vSurface;     // the point on the part in world-sized local units
out float vFog;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    // Emissive w: 1 when unlit, plus 16 when highlighted (the pattern is the program's).
    float highlight = step(15.5, iEmissive.w);
    float unlit = mod(iEmissive.w - 16.0 * highlight, 2.0);
    vec3 size = vec3(length(m[0].xyz), length(m[1].xyz), length(m[2].xyz));
    vSurface = aPos * size;
    vec3 an = abs(aNormal);
    vAxisU = an.x > 0.5 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    vAxisV = an.y > 0.5 ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0);
    vec4 wp = m * vec4(aPos, 1.0);
    vec4 vp = Bend(uView * wp);
    // Flat shading, lit per face: every corner of a face carries the face normal. The cofactor matrix
    // carries normals through non-uniform scale; a mirroring scale keeps them pointing outwards.
    vec3 a = m[0].xyz, b = m[1].xyz, c = m[2].xyz;
    mat3 cof = mat3(cross(b, c), cross(c, a), cross(a, b));
    vec3 n = normalize(cof * aNormal) * sign(dot(a, cross(b, c)));
    float d = max(dot(n, uLightDir), 0.0);
    vec3 lit = iColor.rgb * (uAmbient + uLightColor * d);
    if (highlight > 0.5) {  // characters: a little brighter, with a pale rim where faces turn away
        float rim = 1.0 - max(dot(n, normalize(uEye - wp.xyz)), 0.0);
        lit = lit * 1.15 + vec3(0.55, 0.6, 0.7) * rim * rim * 0.45;
    }
    vColor = vec4(mix(lit, iColor.rgb, unlit) + iEmissive.rgb, iColor.a);
    float dist = length(vp.xyz);
    vFog = uFog.z * clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    gl_Position = uProj * vp;
}
)";

// The mesh fragment shader, built once per surface pattern (PATTERN 0 is plain colour): a software
// rasteriser runs every branch of a shader for every pixel, so each batch's program holds only its own.
const char* kMeshFs = R"(
uniform vec3 uFogColor;
uniform float uNight;  // 0 by day, 1 under a dark sky: windows light up
flat in vec4 vColor;
flat in vec3 vAxisU;
flat in vec3 vAxisV;
in vec3 vSurface;
in float vFog;
out vec4 oColor;
float Hash(vec2 p) {  // a value in [0, 1) per cell, from products alone (no sine: cheap per pixel)
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float Line(float x, float width) {  // 1 on a seam of that width at whole numbers
    float f = abs(fract(x) - 0.5);
    return smoothstep(0.5 - width, 0.5 - width * 0.5, f);
}
void main() {
    vec3 c = vColor.rgb;
#if PATTERN > 0
    vec2 uv = vec2(dot(vSurface, vAxisU), dot(vSurface, vAxisV));
#endif
#if PATTERN == 1  // brick: 0.9 x 0.3 courses, every other one shifted by half
    vec2 b = vec2(uv.x / 0.9, uv.y / 0.3);
    b.x += 0.5 * mod(floor(b.y), 2.0);
    float mortar = max(Line(b.x, 0.08), Line(b.y, 0.16));
    c *= mix(0.92 + 0.16 * Hash(floor(b)), 0.72, mortar);
#elif PATTERN == 2  // windows: 1.6 x 1.8 cells, glass in the middle
    vec2 cell = vec2(uv.x / 1.6, uv.y / 1.8);
    vec2 f = abs(fract(cell) - 0.5);
    float glass = step(f.x, 0.3) * step(f.y, 0.32);
    float lit = step(0.55, Hash(floor(cell))) * uNight;
    vec3 pane = mix(vec3(0.20, 0.26, 0.36), vec3(1.0, 0.86, 0.52), lit);
    c = mix(c, pane, glass * 0.9);
#elif PATTERN == 3  // gravel: stones of a fifth of a unit, light and dark
    c *= 0.88 + 0.2 * Hash(floor(uv * 5.0));
#elif PATTERN == 4  // sleepers: ballast with a 2.4 x 0.5 sleeper every 3 along z
    c *= 0.9 + 0.14 * Hash(floor(uv * 4.0));
    float along = abs(fract((vSurface.z - 1.5) / 3.0 + 0.5) - 0.5) * 3.0;
    float sleeper = step(along, 0.25) * step(abs(uv.x), 1.2);
    c = mix(c, vColor.rgb * vec3(1.19, 1.07, 0.94), sleeper);
#elif PATTERN == 5  // planks: boards 0.5 wide along the length, seams between
    c *= mix(0.93 + 0.12 * Hash(vec2(floor(uv.x / 0.5), 0.0)), 0.7, Line(uv.x / 0.5, 0.06));
#endif
    oColor = vec4(mix(c, uFogColor, vFog), vColor.a);
}
)";

// The sky gradient as bands across the screen, perpendicular to the gradient's direction, coloured per
// vertex: the fragment shader only writes the interpolated colour. The band edges sit where the
// gradient starts and stops, and enough bands follow the smoothstep that no step shows.
const int kSkyBands = 24;
const char* kSkyVs = R"(
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec2 uDir;
const int kBands = 24;  // kSkyBands
out vec3 vColor;
void main() {
    int band = gl_VertexID / 6, corner = gl_VertexID % 6;
    // Bands: one from the screen's far corner to where the gradient starts, kBands across it, one on
    // to the other corner (0.7072 > half the diagonal of the unit square).
    int edge = band + ((corner == 1 || corner == 2 || corner == 4) ? 1 : 0);
    float s = edge == 0 ? -0.7072 : edge == kBands + 2 ? 0.7072 : float(edge - 1) / float(kBands) - 0.5;
    float side = (corner == 2 || corner == 4 || corner == 5) ? 0.7072 : -0.7072;
    vec2 uv = 0.5 + s * uDir + side * vec2(-uDir.y, uDir.x);
    float t = clamp(s + 0.5, 0.0, 1.0);
    vColor = mix(uBottom, uTop, smoothstep(0.0, 1.0, t));
    gl_Position = vec4(uv * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(
in vec3 vColor;
out vec4 oColor;
void main() {
    oColor = vec4(vColor, 1.0);
}
)";

// The sky as a dome: a grid of cells over the viewport, each corner carrying its world direction. The
// gradient, the clouds and the sun's glow change slowly across the sky, so they are worked out per corner
// and blended; only the sun's disc, whose edge is sharp, is found per pixel. It is drawn after the opaque
// meshes, so only the pixels nothing covers are shaded.
const int kDomeColumns = 16, kDomeRows = 28;
const char* kDomeVs = R"(
uniform vec3 uRight;    // camera right, scaled by the tangent of half the horizontal view
uniform vec3 uUp;       // camera up, scaled by the tangent of half the vertical view
uniform vec3 uForward;  // where the camera looks
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec4 uSky;  // cos of the disc radius, cloud cover, time (s), glow strength
uniform vec2 uTurn;  // cos and sin of the clouds' turn about the vertical axis
const int kColumns = 16, kRows = 28;  // kDomeColumns, kDomeRows
out vec3 vDir;
out vec3 vColor;
void main() {
    int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
    int cx = cell % kColumns + ((corner == 1 || corner == 2 || corner == 4) ? 1 : 0);
    int cy = cell / kColumns + ((corner == 2 || corner == 4 || corner == 5) ? 1 : 0);
    vec2 ndc = vec2(float(cx) / float(kColumns), float(cy) / float(kRows)) * 2.0 - 1.0;
    vDir = uForward + ndc.x * uRight + ndc.y * uUp;
    vec3 d = normalize(vDir);
    float e = d.y;
    vec3 sky = mix(uBottom, uTop, smoothstep(0.02, 0.9, e));
    // Clouds: soft puffs on a plane overhead, thinning towards the horizon, drifting sideways.
    vec2 p = mat2(uTurn.x, uTurn.y, -uTurn.y, uTurn.x) * d.xz / max(e + 0.15, 0.05) * 3.0;
    p.x += uSky.z * 0.04;
    float n = sin(p.x * 1.1 + 1.7 * sin(p.y * 0.7)) * sin(p.y * 1.3 + 1.2 * sin(p.x * 0.5 + 0.8));
    float puff = smoothstep(1.0 - uSky.y * 1.2, 1.05 - uSky.y * 0.9, n * 0.5 + 0.5);
    vec3 cloud = mix(uBottom, vec3(1.0), 0.65);
    sky = mix(sky, cloud, puff * smoothstep(0.0, 0.12, e) * 0.85);
    // The glow around the sun or moon.
    sky += uSunColor * pow(max(dot(d, uSunDir), 0.0), 40.0) * uSky.w;
    vColor = e >= 0.0 ? sky : mix(uBottom, uGround, smoothstep(0.0, -0.08, e));
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

const char* kDomeFs = R"(
precision highp float;  // the disc's edge lies within a thousandth of a cosine
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec4 uSky;  // cos of the disc radius, cloud cover, time (s), glow strength
in vec3 vDir;
in vec3 vColor;
out vec4 oColor;
void main() {
    vec3 d = normalize(vDir);
    float disc = smoothstep(uSky.x - 0.0006, uSky.x + 0.0004, dot(d, uSunDir)) * step(0.0, d.y);
    oColor = vec4(mix(vColor, uSunColor, disc), 1.0);
}
)";

const char* kBlobVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iCenter;  // xyz, radius
layout(location = 3) in vec4 iParams;  // opacity
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vCorner;
out float vOpacity;
out float vDist;
void main() {
    vec3 wp = iCenter.xyz + vec3(aPos.x, 0.0, aPos.y) * 2.0 * iCenter.w;
    vec4 vp = Bend(uView * vec4(wp, 1.0));
    vCorner = aPos.xy * 2.0;
    vOpacity = iParams.x;
    vDist = length(vp.xyz);
    gl_Position = uProj * vp;
}
)";

const char* kBlobFs = R"(
in vec2 vCorner;
in float vOpacity;
in float vDist;
out vec4 oColor;
void main() {
    float r = length(vCorner);
    float a = vOpacity * (1.0 - smoothstep(0.35, 1.0, r)) * (1.0 - FogAmount(vDist));
    oColor = vec4(0.0, 0.0, 0.0, a);
}
)";

const char* kSpriteVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iCenter;  // xyz, size
layout(location = 3) in vec4 iColor;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vCorner;
out vec4 vColor;
out float vDist;
void main() {
    vec4 vp = Bend(uView * vec4(iCenter.xyz, 1.0));
    vp.xy += aPos.xy * iCenter.w;
    vCorner = aPos.xy * 2.0;
    vColor = iColor;
    vDist = length(vp.xyz);
    gl_Position = uProj * vp;
}
)";

const char* kSpriteFs = R"(
uniform float uAdditive;
in vec2 vCorner;
in vec4 vColor;
in float vDist;
out vec4 oColor;
void main() {
    float r = length(vCorner);
    float a = vColor.a * (1.0 - smoothstep(0.25, 1.0, r));
    float f = FogAmount(vDist);
    vec3 c = mix(vColor.rgb, uFogColor, f * (1.0 - uAdditive));
    a *= 1.0 - f * uAdditive;
    oColor = vec4(c * a, a * (1.0 - uAdditive));  // premultiplied
}
)";

// Frustum planes of a projection, in view space (Gribb & Hartmann).
void FrustumPlanes(const glm::mat4& proj, glm::vec4 planes[6]) {
    glm::mat4 t = glm::transpose(proj);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (int i = 0; i < 6; ++i) planes[i] /= glm::length(glm::vec3(planes[i]));
}

// Flat-faced shapes have one mesh at every detail, so they never need a batch of their own for it.
bool FlatShape(MeshShape shape) {
    return shape == MeshShape::Box || shape == MeshShape::Wedge || shape == MeshShape::Quad;
}

// Size of the finest feature of each surface pattern, world units: below a couple of pixels on screen
// it only flickers, and the part is drawn in its plain colour instead.
constexpr float kPatternFeature[] = {0.0f, 0.3f, 1.6f, 0.2f, 0.5f, 0.5f};
constexpr float kPatternLeastPixels = 2.0f;

bool SphereVisible(const glm::vec4 planes[6], const glm::vec3& c, float r) {
    for (int i = 0; i < 6; ++i)
        if (glm::dot(glm::vec3(planes[i]), c) + planes[i].w < -r) return false;
    return true;
}

glm::vec3 BendPoint(const glm::vec3& vp, const glm::vec4& bend) {
    float depth = -vp.z;
    float dx = std::max(0.0f, depth - bend.z), dy = std::max(0.0f, depth - bend.w);
    return vp + glm::vec3(bend.x * dx * dx, bend.y * dy * dy, 0.0f);
}

}  // namespace

SceneRenderer::SceneRenderer() {
    std::fill(std::begin(opaqueBatch_), std::end(opaqueBatch_), -1);
}

SceneRenderer::~SceneRenderer() {
    if (!ok_) return;
    for (auto& shape : meshes_)
        for (ShapeMesh& m : shape) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
        }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteBuffers(1, &spriteVbo_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteVertexArrays(1, &emptyVao_);
}

void SceneRenderer::UploadShape(MeshShape shape, int detail) {
    // Every face keeps its own corners with the face normal, so lighting is worked out per vertex and
    // the fragment shader only applies fog. Triangles without area (at the poles of round shapes) are
    // left out: they draw nothing, and a software rasteriser pays for every triangle.
    const std::vector<MeshVertex> all = BuildShapeMesh(shape, detail);
    std::vector<MeshVertex> verts;
    for (size_t t = 0; t + 2 < all.size(); t += 3) {
        glm::vec3 e =
            glm::cross(all[t + 1].position - all[t].position, all[t + 2].position - all[t].position);
        if (glm::dot(e, e) > 1e-12f) verts.insert(verts.end(), {all[t], all[t + 1], all[t + 2]});
    }
    ShapeMesh& m = meshes_[static_cast<int>(shape)][detail];
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    for (int a = 2; a < 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    m.count = static_cast<GLsizei>(verts.size());
}

bool SceneRenderer::Init() {
    for (int p = 0; p < kPatterns; ++p) {
        const std::string fs =
            "#version 300 es\nprecision highp float;\n#define PATTERN " + std::to_string(p) + "\n" + kMeshFs;
        if (!meshPrograms_[p].Build(p == 0 ? "mesh" : "patterned mesh", Vs(kMeshVs).c_str(), fs.c_str()))
            return false;
    }
    if (!skyProgram_.Build("sky", Vs(kSkyVs).c_str(), Fs(kSkyFs).c_str()) ||
        !domeProgram_.Build("sky dome", Vs(kDomeVs).c_str(), Fs(kDomeFs).c_str()) ||
        !blobProgram_.Build("blob", Vs(kBlobVs).c_str(), Fs(kBlobFs).c_str()) ||
        !spriteProgram_.Build("sprite", Vs(kSpriteVs).c_str(), Fs(kSpriteFs).c_str()))
        return false;
    glGenBuffers(1, &instanceVbo_);
    for (int s = 0; s < static_cast<int>(MeshShape::Count); ++s)
        for (int detail = 0; detail < kDetails; ++detail) UploadShape(static_cast<MeshShape>(s), detail);
    // Unit quad (two triangles) for shadows and sprites, with its own instance buffer.
    const float quad[] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f,  0.5f, 0,
                          -0.5f, -0.5f, 0, 0.5f, 0.5f,  0, -0.5f, 0.5f, 0};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    for (int a = 2; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);
    ok_ = true;
    return true;
}

void SceneRenderer::CollectTree(const GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& cp : o.Components()) {
        Component* c = cp.get();
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
            if (!mr->visible) continue;
            const glm::mat4& w = o.transform.LocalToWorld();
            float s = std::max(
                {glm::length(glm::vec3(w[0])), glm::length(glm::vec3(w[1])), glm::length(glm::vec3(w[2]))});
            items_.push_back({w, mr->shape, &mr->material, mr->material.Hash(), o.layer, glm::vec3(w[3]),
                              ShapeBoundingRadius(mr->shape) * s});
        } else if (auto* cam = dynamic_cast<Camera*>(c)) {
            cameras_.push_back(cam);
        } else if (auto* blob = dynamic_cast<BlobShadow*>(c)) {
            shadows_.push_back({o.transform.Position(), blob, o.layer});
        } else if (auto* light = dynamic_cast<Light*>(c); light && !lightFound_) {
            lightFound_ = true;
            lightDir_ = -glm::normalize(o.transform.Forward());
            lightColor_ = light->color * light->intensity;
            ambient_ = light->ambient;
        }
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) CollectTree(*o.Child(i));
}

void SceneRenderer::Collect(Engine& engine) {
    items_.clear();
    shadows_.clear();
    cameras_.clear();
    lightFound_ = false;
    lightDir_ = glm::normalize(glm::vec3(0.3f, 1.0f, -0.4f));
    lightColor_ = glm::vec3(1.0f);
    ambient_ = glm::vec3(0.4f);
    for (size_t i = 0; i < engine.RootCount(); ++i) CollectTree(*engine.Root(i));
    // Sprites: what emitters handed over, and every live particle of the active particle systems.
    sprites_.clear();
    if (Billboards* bb = engine.FindSystem<Billboards>())
        sprites_.insert(sprites_.end(), bb->items.begin(), bb->items.end());
    if (ParticleSystemsSystem* ps = engine.FindSystem<ParticleSystemsSystem>()) {
        ps->CollectSystems(particleSystems_);
        size_t live = sprites_.size();
        for (const ParticleSystem* sys : particleSystems_) live += static_cast<size_t>(sys->ParticleCount());
        if (live > sprites_.capacity()) sprites_.reserve(2 * live);  // a new peak: room for the next ones too
        for (ParticleSystem* sys : particleSystems_) {
            const bool additive = sys->blend == ParticleBlend::Additive;
            const int layer = sys->gameObject().layer;
            for (int i = 0; i < sys->ParticleCount(); ++i)
                sprites_.push_back({sys->ParticleWorldPosition(i), sys->ParticleSize(i),
                                    sys->ParticleColor(i), additive, layer});
        }
    }
    // By depth, ties in the order found (insertion sort: a handful of cameras, and no buffer to allocate).
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
            std::swap(cameras_[j], cameras_[j - 1]);
}

void SceneRenderer::CountMeshes(const GameObject& o, size_t& all, size_t& blobs) {
    for (const auto& cp : o.Components())
        if (const auto* mr = dynamic_cast<const MeshRenderer*>(cp.get())) {
            const int shape = static_cast<int>(mr->shape);
            ++meshesByShape_[shape];
            ++meshesByPattern_[shape][std::clamp(static_cast<int>(mr->material.pattern), 0, kPatterns - 1)];
            ++all;
        } else if (dynamic_cast<const BlobShadow*>(cp.get())) {
            ++blobs;
        }
    for (size_t i = 0; i < o.ChildCount(); ++i) CountMeshes(*o.Child(i), all, blobs);
}

void SceneRenderer::MakeRoom(Engine& engine) {
    if (engine.RootCount() == rootsCounted_ && items_.size() <= meshesCounted_) return;
    // A new scene (or more drawn than counted): every list gets room for all the scene's meshes at once,
    // so a frame of the run that shows more of them than any before allocates nothing. What is reserved
    // and never drawn is never touched either.
    rootsCounted_ = engine.RootCount();
    std::fill(std::begin(meshesByShape_), std::end(meshesByShape_), size_t{0});
    for (auto& row : meshesByPattern_) std::fill(std::begin(row), std::end(row), size_t{0});
    meshesCounted_ = 0;
    size_t blobs = 0;
    for (size_t i = 0; i < engine.RootCount(); ++i) CountMeshes(*engine.Root(i), meshesCounted_, blobs);
    meshesCounted_ = std::max(meshesCounted_, items_.size());
    items_.reserve(meshesCounted_);
    shadows_.reserve(blobs);
    staging_.reserve(meshesCounted_);
    // Every opaque (shape, detail, pattern) and a transparent batch per shape and detail, at most.
    const size_t mostBatches = static_cast<size_t>(MeshShape::Count) * kDetails * (kPatterns + 1);
    batches_.reserve(mostBatches);
    order_.reserve(mostBatches);
    used_.reserve(mostBatches);
    transparent_.reserve(mostBatches);
    // The opaque batches the scene's meshes can fill, each with room for all of them: a pattern's batch for
    // the meshes wearing it, the plain one for every mesh of the shape (a pattern far off is drawn plain).
    for (int shape = 0; shape < static_cast<int>(MeshShape::Count); ++shape)
        for (int detail = 0; detail < kDetails; ++detail)
            for (int pattern = 0; pattern < kPatterns; ++pattern) {
                const size_t room = pattern == 0 ? meshesByShape_[shape] : meshesByPattern_[shape][pattern];
                if (room == 0) continue;
                int& kept = opaqueBatch_[(shape * kDetails + detail) * kPatterns + pattern];
                if (kept < 0) {
                    kept = static_cast<int>(batches_.size());
                    batches_.emplace_back();
                }
                batches_[static_cast<size_t>(kept)].instances.reserve(room);
            }
    for (size_t t : transparent_)
        batches_[t].instances.reserve(meshesByShape_[static_cast<int>(batches_[t].shape)]);
}

void SceneRenderer::Render(Engine& engine, const ViewArea& area, CameraPass pass, RenderStats& stats,
                           bool targetCleared) {
    if (!ok_) return;
    Collect(engine);
    MakeRoom(engine);
    for (const Camera* cam : cameras_) {
        const bool inUi = cam->canvasRect.z > 0.0f;
        if ((pass == CameraPass::World && inUi) || (pass == CameraPass::InUi && !inUi)) continue;
        int vx, vy, vw, vh;
        if (inUi) {
            // Canvas rectangles are measured from the top-left of the game area.
            const float s = area.canvasScale;
            vx = area.x + static_cast<int>(std::lround(cam->canvasRect.x * s));
            vw = static_cast<int>(std::lround(cam->canvasRect.z * s));
            vh = static_cast<int>(std::lround(cam->canvasRect.w * s));
            vy = area.y + area.height - static_cast<int>(std::lround(cam->canvasRect.y * s)) - vh;
        } else {
            vx = area.x + static_cast<int>(std::lround(cam->viewport.x * area.width));
            vy = area.y + static_cast<int>(std::lround(cam->viewport.y * area.height));
            vw = static_cast<int>(std::lround(cam->viewport.z * area.width));
            vh = static_cast<int>(std::lround(cam->viewport.w * area.height));
        }
        if (vw <= 0 || vh <= 0) continue;
        DrawCamera(engine, *cam, vx, vy, vw, vh, targetCleared, stats);
        targetCleared = false;
        ++stats.cameras;
    }
    glBindVertexArray(0);
}

void SceneRenderer::SetCommon(GlProgram& p, const Camera& cam, const glm::mat4& view, const glm::mat4& proj,
                              const RenderSettings& rs, bool bend) {
    p.Use();
    p.Set("uView", view);
    p.Set("uProj", proj);
    p.Set("uBend", BendUniform(rs.bend, bend));
    p.Set("uFogColor", rs.fogColor);
    p.Set("uFog", glm::vec3(rs.fogStart, rs.fogEnd, rs.fog && cam.useFog ? 1.0f : 0.0f));
}

void SceneRenderer::DrawSky(const RenderSettings& rs, const glm::mat4& view, const glm::mat4& proj,
                            float time, RenderStats& stats) {
    if (rs.skyDome) {
        domeProgram_.Use();
        // View space looks down -z; its axes in world space are the rows of the view's rotation.
        const glm::mat3 toWorld = glm::transpose(glm::mat3(view));
        domeProgram_.Set("uRight", toWorld[0] / proj[0][0]);
        domeProgram_.Set("uUp", toWorld[1] / proj[1][1]);
        domeProgram_.Set("uForward", -toWorld[2]);
        domeProgram_.Set("uTop", rs.skyTop);
        domeProgram_.Set("uBottom", rs.skyBottom);
        domeProgram_.Set("uGround", glm::mix(rs.skyBottom, rs.groundTint, 0.7f));
        const glm::vec3 sun =
            glm::length(rs.sunDirection) > 0.0f ? glm::normalize(rs.sunDirection) : glm::vec3(0, 1, 0);
        domeProgram_.Set("uSunDir", sun);
        // Under a dark sky the disc is a pale moon with little glow; under a bright one a warm sun.
        const float light = glm::dot(rs.skyBottom, glm::vec3(0.3f, 0.6f, 0.1f));
        const bool moon = light < 0.5f;
        domeProgram_.Set("uSunColor", moon ? glm::vec3(0.93f, 0.95f, 1.0f) : glm::vec3(1.0f, 0.96f, 0.82f));
        const float radius = glm::radians(std::clamp(rs.sunSize, 0.1f, 20.0f) * (moon ? 0.8f : 1.0f));
        domeProgram_.Set("uSky", glm::vec4(std::cos(radius), std::clamp(rs.clouds, 0.0f, 1.0f),
                                           std::fmod(time, 10000.0f), moon ? 0.15f : 0.45f));
        const float turn = glm::radians(std::fmod(rs.skyTurn, 360.0f));
        domeProgram_.Set("uTurn", glm::vec2(std::cos(turn), std::sin(turn)));
    } else {
        skyProgram_.Use();
        skyProgram_.Set("uTop", rs.skyTop);
        skyProgram_.Set("uBottom", rs.skyBottom);
        float a = glm::radians(rs.skyRotation);
        skyProgram_.Set("uDir", glm::vec2(-std::sin(a), std::cos(a)));
    }
    // Drawn after the opaque meshes at the far plane, so only pixels nothing covers are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, rs.skyDome ? kDomeColumns * kDomeRows * 6 : (kSkyBands + 2) * 6);
    ++stats.drawCalls;
}

void SceneRenderer::BindInstanceAttribs(size_t off) {
    const GLsizei stride = sizeof(Instance);
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off + 16 * i));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(off + offsetof(Instance, color)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(off + offsetof(Instance, emissive)));
}

void SceneRenderer::DrawCamera(Engine& engine, const Camera& cam, int vx, int vy, int vw, int vh, bool fresh,
                               RenderStats& stats) {
    RenderSettings& rs = engine.System<RenderSettings>();
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    if (cam.clear == CameraClear::SolidColor) {
        glClearColor(cam.clearColor.x, cam.clearColor.y, cam.clearColor.z, cam.clearColor.w);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    // Stencil is cleared along with depth: they share one buffer, and a full clear is a plain fill where
    // depth alone must keep the stencil bits.
    if (cam.clear != CameraClear::Nothing && !fresh) clear |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    if (clear) glClear(clear);  // scissored to the viewport
    glDisable(GL_BLEND);

    const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
    const glm::mat4 proj = cam.Projection(aspect);
    const glm::mat4 view = cam.View();
    const bool bend = cam.bendWorld && !rs.bend.IsOff();
    const glm::vec4 bendU = BendUniform(rs.bend, bend);
    glm::vec4 planes[6];
    FrustumPlanes(proj, planes);
    const float pixelsPerUnit = proj[1][1] * 0.5f * static_cast<float>(vh);  // at unit depth
    // Beyond this distance the fog hides a pattern altogether.
    const bool fogOn = rs.fog && cam.useFog;
    const float patternFog = fogOn ? rs.fogStart + 0.97f * (rs.fogEnd - rs.fogStart) : 1e30f;

    // Group visible items into batches. The colour travels with each instance, so every opaque item of a
    // shape and detail shares one draw; transparent ones are kept by material to be sorted far to near.
    // An opaque (shape, detail, pattern) keeps its batch from frame to frame, so its instance list keeps the
    // room of that shape; transparent batches are handed out again each frame.
    for (size_t i : used_) batches_[i].instances.clear();
    used_.clear();
    transparentUsed_ = 0;
    ++frameStamp_;
    for (const Item& it : items_) {
        if (!LayerInMask(it.layer, cam.cullingMask)) continue;
        glm::vec3 vc = glm::vec3(view * glm::vec4(it.center, 1.0f));
        if (bend) vc = BendPoint(vc, bendU);
        if (!SphereVisible(planes, vc, it.radius) || cam.HidesNearPart(-vc.z, it.radius)) {
            ++stats.meshesCulled;
            continue;
        }
        // Round shapes that cover only a few pixels take the coarse mesh: the facets do not show there.
        const float pixelRadius = it.radius * pixelsPerUnit / std::max(-vc.z, 1e-3f);
        const int detail = pixelRadius < kCoarseBelowPixels && !FlatShape(it.shape) ? 1 : 0;
        // The pattern is drawn where it shows: not on a part wholly in thick fog, nor where its finest
        // feature would be under a couple of pixels even at the part's nearest point.
        int pattern = std::clamp(static_cast<int>(it.material->pattern), 0, kPatterns - 1);
        if (pattern > 0) {
            const float nearest = std::max(-vc.z - it.radius, 1e-3f);
            if (nearest > patternFog ||
                kPatternFeature[pattern] * pixelsPerUnit / nearest < kPatternLeastPixels)
                pattern = 0;
        }
        const bool transparent = it.material->transparent;
        const uint64_t key =
            ((it.materialHash * 31u + static_cast<uint64_t>(it.shape)) * 2u + static_cast<uint64_t>(detail)) *
                8u +
            static_cast<uint64_t>(pattern);
        size_t index = 0;
        bool fresh = false;  // first of its batch this frame
        if (!transparent) {
            int& kept = opaqueBatch_[(static_cast<int>(it.shape) * kDetails + detail) * kPatterns + pattern];
            if (kept < 0) {
                kept = static_cast<int>(batches_.size());
                batches_.emplace_back();
                batches_.back().instances.reserve(
                    pattern == 0 ? meshesByShape_[static_cast<int>(it.shape)]
                                 : meshesByPattern_[static_cast<int>(it.shape)][pattern]);
            }
            index = static_cast<size_t>(kept);
            fresh = batches_[index].stamp != frameStamp_;
        } else {
            bool found = false;
            for (size_t t = 0; t < transparentUsed_ && !found; ++t)
                if (batches_[transparent_[t]].key == key) index = transparent_[t], found = true;
            if (!found) {
                if (transparentUsed_ == transparent_.size()) {
                    transparent_.push_back(batches_.size());
                    batches_.emplace_back();
                }
                index = transparent_[transparentUsed_++];
                batches_[index].instances.reserve(meshesByShape_[static_cast<int>(it.shape)]);
                fresh = true;
            }
        }
        if (fresh) {
            Batch& b = batches_[index];
            b.shape = it.shape;
            b.detail = detail;
            b.pattern = pattern;
            b.material = it.material;
            b.transparent = transparent;
            b.key = key;
            b.order = static_cast<int>(used_.size());
            b.sortDepth = 0.0f;
            b.stamp = frameStamp_;
            used_.push_back(index);
        }
        Batch& b = batches_[index];
        const Material& m = *it.material;
        const float flags = (m.unlit ? 1.0f : 0.0f) + (m.highlight ? 16.0f : 0.0f);
        b.instances.push_back({it.world, m.color, glm::vec4(m.emissive, flags)});
        b.sortDepth = std::max(b.sortDepth, -vc.z);
    }
    order_.clear();
    size_t total = 0;
    for (size_t i : used_) {
        order_.push_back(&batches_[i]);
        total += batches_[i].instances.size();
    }
    // Opaque first (in the order they came), then transparent far to near; std::sort with the first-seen
    // order as the tie-break keeps frames identical without the buffer a stable sort allocates.
    std::sort(order_.begin(), order_.end(), [](const Batch* a, const Batch* b) {
        if (a->transparent != b->transparent) return !a->transparent;
        if (a->transparent && a->sortDepth != b->sortDepth) return a->sortDepth > b->sortDepth;
        return a->order < b->order;
    });
    // Transparent instances far to near; opaque ones near to far so hidden pixels fail the depth test early.
    const glm::vec3 camPos = cam.transform().Position();
    for (Batch* b : order_) {
        auto dist2 = [&](const Instance& x) {
            glm::vec3 d = glm::vec3(x.world[3]) - camPos;
            return glm::dot(d, d);
        };
        if (b->transparent)
            std::sort(b->instances.begin(), b->instances.end(),
                      [&](const Instance& x, const Instance& y) { return dist2(x) > dist2(y); });
        else
            std::sort(b->instances.begin(), b->instances.end(),
                      [&](const Instance& x, const Instance& y) { return dist2(x) < dist2(y); });
    }

    // Upload all instances at once, into a fresh buffer store so no draw still reading the old one waits.
    staging_.clear();
    staging_.reserve(total);
    for (Batch* b : order_) staging_.insert(staging_.end(), b->instances.begin(), b->instances.end());
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(Instance)),
                 staging_.data(), GL_STREAM_DRAW);
    size_t off = 0;

    const float night = glm::dot(rs.skyBottom, glm::vec3(0.3f, 0.6f, 0.1f)) < 0.5f ? 1.0f : 0.0f;
    for (GlProgram& program : meshPrograms_) {
        SetCommon(program, cam, view, proj, rs, bend);
        program.Set("uLightDir", lightDir_);
        program.Set("uEye", cam.transform().Position());
        program.Set("uNight", night);
        program.Set("uLightColor", lightColor_);
        program.Set("uAmbient", ambient_);
    }
    int programInUse = -1;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the view mirrors Z, so outward faces wind clockwise on screen
    off = 0;
    bool blending = false;
    long trianglesQueued = 0;
    for (Batch* b : order_) {
        if (b->transparent && !blending) {
            if (cam.clear == CameraClear::Sky) DrawSky(rs, view, proj, engine.time.time, stats);
            programInUse = -1;
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        if (b->pattern != programInUse) {
            meshPrograms_[b->pattern].Use();
            programInUse = b->pattern;
        }
        const ShapeMesh& m = meshes_[static_cast<int>(b->shape)][b->detail];
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        BindInstanceAttribs(off);
        glDrawArraysInstanced(GL_TRIANGLES, 0, m.count, static_cast<GLsizei>(b->instances.size()));
        ++stats.drawCalls;
        ++stats.batches;
        stats.meshesDrawn += static_cast<int>(b->instances.size());
        off += b->instances.size() * sizeof(Instance);
        // Hand what is queued to the GPU every so many triangles, so a software rasteriser draws the
        // first meshes while the rest are still being set up (it otherwise waits for the whole frame).
        const long triangles = static_cast<long>(m.count / 3) * static_cast<long>(b->instances.size());
        stats.meshTriangles += triangles;
        trianglesQueued += triangles;
        if (trianglesQueued >= kFlushEveryTriangles) {
            glFlush();
            trianglesQueued = 0;
        }
    }
    glDisable(GL_CULL_FACE);
    if (!blending && cam.clear == CameraClear::Sky) DrawSky(rs, view, proj, engine.time.time, stats);

    // Blob shadows: one instanced draw of soft discs on the ground.
    scratch_.clear();
    // Both passes below; a new peak of particles takes twice its room, so the next few do not grow it again.
    if (const size_t need = 8 * std::max(shadows_.size(), sprites_.size()); need > scratch_.capacity())
        scratch_.reserve(2 * need);
    for (const Shadow& s : shadows_) {
        if (!LayerInMask(s.layer, cam.cullingMask)) continue;
        float h = s.position.y - s.blob->groundHeight;
        float fade = s.blob->fadeHeight > 0.0f ? std::clamp(1.0f - h / s.blob->fadeHeight, 0.0f, 1.0f) : 1.0f;
        if (fade <= 0.0f) continue;
        glm::vec3 c(s.position.x, s.blob->groundHeight + 0.02f, s.position.z);
        glm::vec3 vc = glm::vec3(view * glm::vec4(c, 1.0f));
        if (bend) vc = BendPoint(vc, bendU);
        float r = s.blob->radius * (0.6f + 0.4f * fade);
        if (!SphereVisible(planes, vc, r)) continue;
        scratch_.insert(scratch_.end(), {c.x, c.y, c.z, r, s.blob->opacity * fade, 0.0f, 0.0f, 0.0f});
    }
    auto drawQuads = [&](size_t count) {
        glBindVertexArray(quadVao_);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                     scratch_.data(), GL_STREAM_DRAW);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
        ++stats.drawCalls;
    };
    if (!scratch_.empty()) {
        SetCommon(blobProgram_, cam, view, proj, rs, bend);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        drawQuads(scratch_.size() / 8);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Billboards (particles): blended ones first, then additive ones.
    {
        for (int pass = 0; pass < 2; ++pass) {
            scratch_.clear();
            for (const Billboard& b : sprites_) {
                if (b.additive != (pass == 1) || !LayerInMask(b.layer, cam.cullingMask)) continue;
                glm::vec3 vc = glm::vec3(view * glm::vec4(b.position, 1.0f));
                if (bend) vc = BendPoint(vc, bendU);
                if (!SphereVisible(planes, vc, b.size)) continue;
                scratch_.insert(scratch_.end(), {b.position.x, b.position.y, b.position.z, b.size, b.color.x,
                                                 b.color.y, b.color.z, b.color.w});
            }
            if (scratch_.empty()) continue;
            SetCommon(spriteProgram_, cam, view, proj, rs, bend);
            spriteProgram_.Set("uAdditive", pass == 1 ? 1.0f : 0.0f);
            glEnable(GL_BLEND);
            if (pass == 0)
                glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            drawQuads(scratch_.size() / 8);
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace zv
