/*
 * Draws UI labels, images, icons and pictures as textured triangles with OpenGL ES 3. Init builds
 * the GL objects once; then a frame runs Begin, DrawCanvases and End. DrawItem turns an item into
 * text, boxes, polygons or a picture, and these append vertices to one shared batch that Flush
 * uploads and draws. Each vertex carries its clip, radial cut and mode, so differing shapes share
 * a draw call, and a batch ends early only for a picture. Painting order is the order of the
 * items, as there is no depth test.
 */
#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/FontLibrary.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/IconLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/Log.h"

namespace zv {

namespace {

// Positions are pixels with y up: for a target 200 wide and origin 0, x = 50 gives 50 / 200 * 2 -
// 1 = -0.5 in clip space. The flat outputs are not interpolated, so all vertices of a triangle
// must carry the same shape, clip, radial and mode. The fragment shader picks by mode: 0 plain
// colour, 1 rounded box or ring, 2 glyph, 3 picture.
const char* kVs = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aClip;
layout(location = 5) in vec4 aRadial;
layout(location = 6) in float aMode;
uniform vec2 uTarget;
uniform vec2 uOrigin;
out vec2 vPos;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vClip;
flat out vec4 vRadial;
flat out float vMode;
void main() {
    vPos = aPos;
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vClip = aClip;
    vRadial = aRadial;
    vMode = aMode;
    gl_Position = vec4((aPos + uOrigin) / uTarget * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Built twice: without WITH_PICTURE for everything but pictures, so the common batch does not pay a
// second texture fetch per pixel, and with it for the batches that draw a picture.
const char* kFs = R"(
precision highp float;
uniform sampler2D uAtlas;
uniform float uAtlasInv;  // 1 / the atlas side: glyph corners come in atlas pixels
#ifdef WITH_PICTURE
uniform sampler2D uPicture;
#endif
in vec2 vPos;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vClip;
flat in vec4 vRadial;
flat in float vMode;
out vec4 oColor;
void main() {
    if (vPos.x < vClip.x || vPos.y < vClip.y || vPos.x > vClip.z || vPos.y > vClip.w) discard;
    if (abs(vRadial.w) < 1.0) {
        vec2 d = vPos - vRadial.xy;
        float ang = atan(d.x, d.y);
        float rel = mod(vRadial.w >= 0.0 ? ang - vRadial.z : vRadial.z - ang, 6.2831853);
        if (rel > abs(vRadial.w) * 6.2831853) discard;
    }
    vec4 c = vColor;
    if (vMode > 0.5 && vMode < 1.5) {
        vec2 q = abs(vUv) - vShape.xy + vShape.z;
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        if (vShape.w > 0.0) dist = abs(dist + vShape.w * 0.5) - vShape.w * 0.5;
        c.a *= clamp(0.5 - dist, 0.0, 1.0);
    } else if (vMode > 1.5 && vMode < 2.5) {
        c.a *= texture(uAtlas, vUv * uAtlasInv).r;
    }
#ifdef WITH_PICTURE
    else if (vMode > 2.5) {
        c *= texture(uPicture, vUv);
    }
#endif
    if (c.a <= 0.0) discard;
    oColor = vec4(c.rgb * c.a, c.a);
}
)";

// Two text styles set a text alike (the wrap width is decided by fitting, not compared).
bool SameStyle(const TextStyle& a, const TextStyle& b) {
    // The colour compared here has its alpha fixed at 1 by DrawItem, so fading a label does not
    // count as a new style.
    return a.pixelSize == b.pixelSize && a.bold == b.bold && a.richText == b.richText &&
           a.lineSpacing == b.lineSpacing && a.color == b.color && a.align == b.align &&
           a.language == b.language;
}

// Packed as min and max corners, not origin and size, because the shader compares the pixel with
// both directly.
glm::vec4 ClipOf(const UiPaint& p) {
    return {p.clip.x, p.clip.y, p.clip.xMax(), p.clip.yMax()};
}
// The last value is a signed share of the full circle: its size is how much is kept, its sign the
// direction (positive is clockwise, as angles run clockwise from straight up). With start 0 and
// amount 0.25 the top right quarter stays. A size of 1 or more turns the cut off.
glm::vec4 RadialOf(const UiPaint& p) {
    return {p.radialCenter.x, p.radialCenter.y, p.radialStart, p.radialAmount};
}

}  // namespace

// The GL textures and buffers are not made here but in Init, and until that succeeds Flush draws
// nothing.
UiRenderer::UiRenderer(TextShaper& shaper, GlyphAtlas& atlas, const IconLibrary& icons)
    : shaper_(shaper), atlas_(atlas), icons_(icons) {}

// Needs the GL context current. Init makes the objects freed here only after both programs are
// built, so when ok_ is false there are none to delete.
UiRenderer::~UiRenderer() {
    if (!ok_) return;
    for (auto& [k, p] : pictures_) glDeleteTextures(1, &p.tex);
    glDeleteTextures(1, &atlasTex_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// Call once, with the GL context current and before the first frame. On false, ok_ stays false and
// later flushes return at once.
bool UiRenderer::Init() {
    // The #version directive has to come before everything else in a shader, so it is joined on
    // here, ahead of the define that tells the two builds apart.
    const std::string plain = std::string("#version 300 es\n") + kFs;
    const std::string withPicture = std::string("#version 300 es\n#define WITH_PICTURE\n") + kFs;
    if (!program_.Build("ui", kVs, plain.c_str()) ||
        !pictureProgram_.Build("ui-picture", kVs, withPicture.c_str()))
        return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records which buffer is bound at each glVertexAttribPointer call, so vbo_
    // must be bound before the attributes are described. The attribute numbers and component
    // counts below must match the layout locations in kVs, and the offsets follow Vertex; a change
    // to one needs the others changed too.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, shape)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, clip)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, radial)));
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, mode)));
    glBindVertexArray(0);
    glGenTextures(1, &atlasTex_);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    // Only level 0 is ever uploaded. The default minifying filter expects mipmaps and would leave
    // the texture incomplete, so it must be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    UploadAtlas();
    ok_ = true;
    return true;
}

// Brings the atlas texture up to date with the pixels in memory. It binds to whichever texture
// unit is active, so Flush calls it before setting up its own bindings.
void UiRenderer::UploadAtlas() {
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    // Pixels are one byte each and rows are tightly packed; the default alignment of 4 would
    // misread rows whose length is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int size = atlas_.Size();
    if (size != atlasTexSize_) {
        // First use, or the atlas grew: a new store of the new size, filled whole.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas_.Pixels().data());
        atlasTexSize_ = size;
    } else if (atlas_.dirtyBottom > atlas_.dirtyTop) {
        // Only the changed band of full rows is sent. With a side of 512 and dirty rows 10 to 14,
        // four rows are read from byte 10 * 512 = 5120.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, atlas_.dirtyTop, size, atlas_.dirtyBottom - atlas_.dirtyTop,
                        GL_RED, GL_UNSIGNED_BYTE,
                        atlas_.Pixels().data() + static_cast<size_t>(atlas_.dirtyTop) * size);
    }
    atlas_.MarkUploaded();
}

// Finds the kept text of a label through the slot number stored in the label itself, which avoids
// a map look-up. The owner check rejects a slot that has since gone to another label. DrawItem is
// done with the returned reference before it asks for the next one.
UiRenderer::LabelText& UiRenderer::TextOf(const Label& label) {
    const int slot = label.renderSlot;
    if (slot >= 0 && static_cast<size_t>(slot) < labelTexts_.size() &&
        labelTexts_[static_cast<size_t>(slot)].owner == &label) {
        LabelText& t = labelTexts_[static_cast<size_t>(slot)];
        t.lastFrame = frame_;
        return t;
    }
    // A label new to the renderer (or a copy of one, which carries its original's slot) takes a slot no
    // label drew last frame, or a new one: once every label on screen has one, nothing is allocated.
    size_t found = labelTexts_.size();
    // The search goes once round from where the last one ended, so taken slots at the front are
    // not scanned again each time. In frame 10 an entry last used in frame 9 is left alone, since
    // its label may still be drawn in this frame; one from frame 8 or earlier is free.
    for (size_t k = 0; k < labelTexts_.size(); ++k) {
        const size_t i = (freeCursor_ + k) % labelTexts_.size();
        if (labelTexts_[i].lastFrame < frame_ - 1) {
            found = i;
            break;
        }
    }
    if (found == labelTexts_.size()) labelTexts_.emplace_back();
    // This may equal the size of the list; the modulo in the search wraps it back to the start.
    freeCursor_ = found + 1;
    LabelText& t = labelTexts_[found];
    t.owner = &label;
    t.lastFrame = frame_;
    t.box = glm::vec2(-1.0f);  // set anew on first use
    label.renderSlot = static_cast<int>(found);
    return t;
}

// Starts a frame and discards anything still batched. The frame count must advance here once a
// frame, as TextOf judges by it which label slots are free.
void UiRenderer::Begin(int targetW, int targetH, glm::vec2 origin) {
    ++frame_;
    // At least 1, because the vertex shader divides by the target size.
    targetW_ = std::max(1, targetW);
    targetH_ = std::max(1, targetH);
    origin_ = origin;
    drawCalls_ = 0;
    vertices_.clear();
    currentPicture_ = nullptr;
}

// Draws the batch and empties it; an empty batch costs no draw call. The atlas is uploaded here
// rather than when a glyph is added, so the new glyphs of a whole batch go up together.
void UiRenderer::Flush() {
    if (!ok_ || vertices_.empty()) return;
    if (atlas_.dirtyBottom > atlas_.dirtyTop || atlas_.Size() != atlasTexSize_) UploadAtlas();
    // currentPicture_ is null for ordinary batches, and no texture is ever stored under null, so
    // the look-up fails and the plain program is used.
    auto pic = pictures_.find(currentPicture_);
    const bool withPicture = pic != pictures_.end();
    GlProgram& program = withPicture ? pictureProgram_ : program_;
    program.Use();
    program.Set("uTarget", glm::vec2(targetW_, targetH_));
    program.Set("uOrigin", origin_);
    program.Set("uAtlas", 0);
    // Glyph corners are scaled by the size at drawing time, so this must be the size the texture
    // has after the upload above.
    program.Set("uAtlasInv", 1.0f / static_cast<float>(atlas_.Size()));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    if (withPicture) {
        program.Set("uPicture", 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, pic->second.tex);
        // Unit 0 is made active again because the atlas and picture uploads bind to the active
        // unit and would otherwise replace the binding of unit 1.
        glActiveTexture(GL_TEXTURE0);
    }
    // Depth testing and culling are left off afterwards; a pass that needs them must enable them
    // itself. Only blending is switched back.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The shader has already multiplied colour by alpha, hence GL_ONE for the source: white at
    // alpha 0.5 over 0.2 gives 0.5 + 0.2 * 0.5 = 0.6. The alpha factors keep the target's own
    // alpha unchanged.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A fresh store each time, so an earlier draw still reading the buffer is not waited for.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++drawCalls_;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    vertices_.clear();
}

// Closes the frame: what is still batched is drawn first.
void UiRenderer::End() {
    Flush();
    // Textures of pictures that are gone are freed.
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // The owner is held weakly, so a cached texture does not keep its picture alive. A picture
        // that something else still holds keeps its texture even in frames that do not draw it.
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.tex);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws a box, turned or not, from its corners: c[0] to c[1] is the width, c[0] to c[3] the
// height, and c[2] lies opposite c[0]. The two sides must be at right angles. The shader measures
// each pixel's distance to the outline from the local coordinates passed as uv, which gives round
// corners and a soft edge without extra vertices. A ring above 0 keeps only a band of that width
// inside the outline.
void UiRenderer::DrawRect(const glm::vec2 c[4], const glm::vec4& color, float radius, float ring,
                          const UiPaint& paint) {
    glm::vec2 ex = c[1] - c[0], ey = c[3] - c[0];
    float w = glm::length(ex), h = glm::length(ey);
    if (w <= 0.0f || h <= 0.0f || color.w <= 0.0f) return;
    glm::vec2 ux = ex / w, uy = ey / h;
    float hw = w * 0.5f, hh = h * 0.5f;
    // A radius cannot exceed half the shorter side, so an oversized one gives a pill: a 100 x 40
    // box ends up with 20.
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    glm::vec4 shape(hw, hh, radius, ring);
    glm::vec2 center = (c[0] + c[2]) * 0.5f;
    const float pad = 1.0f;  // room for the soft edge
    // The local coordinates grow along with the quad, so the outline stays where it was: a box 100
    // wide spans -51 to 51 and its edge is still at 50.
    glm::vec2 local[4] = {
        {-hw - pad, -hh - pad}, {hw + pad, -hh - pad}, {hw + pad, hh + pad}, {-hw - pad, hh + pad}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {center + ux * local[i].x + uy * local[i].y,
                local[i],
                color,
                shape,
                ClipOf(paint),
                RadialOf(paint),
                1.0f};
    for (int i : {0, 1, 2, 0, 2, 3}) Push(v[i]);
}

// The centre must see every corner in a straight line, or the fan would cover area outside the
// outline. Corners may run either way round. Each edge gives nine vertices: one triangle of the
// fan and two of the fringe.
void UiRenderer::PolyFill(const std::vector<glm::vec2>& pts, glm::vec2 center, const glm::vec4& color,
                          const UiPaint& paint) {
    // Fan from the centre, plus a one-pixel fringe fading out along the outline for smooth edges.
    const size_t n = pts.size();
    if (n < 3) return;
    // The sum is twice the signed area; only its sign is used. It is positive for corners running
    // counter-clockwise with y up.
    float area = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 &a = pts[i], &b = pts[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    const float sign = area >= 0.0f ? 1.0f : -1.0f;  // outward normal side
    std::vector<glm::vec2>& outer = polyOuter_;
    outer.resize(n);
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
        // For a counter-clockwise outline, a bottom edge running right, (1, 0), gives (0, -1),
        // which points out of the shape. For a clockwise one the sign flips it. Two equal corners
        // in a row give a zero normal instead of a division by zero.
        auto normal = [&](glm::vec2 a, glm::vec2 b) {
            glm::vec2 d = b - a;
            float l = glm::length(d);
            return l > 0 ? glm::vec2(d.y, -d.x) * (sign / l) : glm::vec2(0.0f);
        };
        glm::vec2 nrm = normal(prev, cur) + normal(cur, next);
        float l = glm::length(nrm);
        // The corner moves one pixel along the mean direction of its two edges. Where the normals
        // cancel out there is no such direction, and the corner stays put.
        outer[i] = cur + (l > 1e-4f ? nrm / l : glm::vec2(0.0f)) * 1.0f;
    }
    // Same colour with alpha 0, so the fringe fades without shifting in hue.
    glm::vec4 clear(color.x, color.y, color.z, 0.0f);
    glm::vec4 clip = ClipOf(paint), radial = RadialOf(paint);
    auto V = [&](glm::vec2 p, const glm::vec4& col) {
        Push({p, glm::vec2(0.0f), col, glm::vec4(0.0f), clip, radial, 0.0f});
    };
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        V(center, color);
        V(pts[i], color);
        V(pts[j], color);
        V(pts[i], color);
        V(outer[i], clear);
        V(outer[j], clear);
        V(pts[i], color);
        V(outer[j], clear);
        V(pts[j], color);
    }
}

// Scales the icon's 100 x 100 units to the shorter side of the rectangle and draws its shapes in
// order, later ones on top. Each shape's own colour is multiplied by the tint.
void UiRenderer::DrawIcon(const Icon& icon, const UiRect& rect, const glm::vec4& tint, const UiPaint& paint,
                          float turn) {
    float s = std::min(rect.width, rect.height) / 100.0f;
    if (s <= 0.0f) return;
    // Icon units: (0,0) top-left, (100,100) bottom-right, turned counter-clockwise about the middle.
    const glm::vec2 mid = rect.Center();
    const float cs = std::cos(turn), sn = std::sin(turn);
    // Flips y, since icon units run down and the screen runs up, then turns about the middle. In a
    // 200 x 50 rectangle s is 0.5, so the icon's top right corner (100, 0) lands 25 right of and
    // 25 above the middle when turn is 0.
    auto P = [&](glm::vec2 p) {
        const glm::vec2 d{(p.x - 50.0f) * s, (50.0f - p.y) * s};
        return mid + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    };
    for (const IconShape& sh : icon.shapes) {
        glm::vec4 col = sh.color * tint;
        switch (sh.kind) {
            case IconShapeKind::Circle:
            case IconShapeKind::Ring: {
                glm::vec2 c = P(sh.center);
                float r = sh.radius * s;
                // A square whose corner radius is half its side is a circle. Only the centre needs
                // turning, so the square stays upright.
                glm::vec2 corners[4] = {c + glm::vec2(-r, -r), c + glm::vec2(r, -r), c + glm::vec2(r, r),
                                        c + glm::vec2(-r, r)};
                DrawRect(corners, col, r, sh.kind == IconShapeKind::Ring ? sh.width * s : 0.0f, paint);
                break;
            }
            case IconShapeKind::Rect: {
                const float x0 = sh.rect.x, y0 = sh.rect.y, x1 = sh.rect.x + sh.rect.z,
                            y1 = sh.rect.y + sh.rect.w;
                // Begins at the corner that is bottom left on screen, which in icon units has the
                // larger y, to give DrawRect its corner order.
                glm::vec2 corners[4] = {P({x0, y1}), P({x1, y1}), P({x1, y0}), P({x0, y0})};
                DrawRect(corners, col, sh.radius * s, 0.0f, paint);
                break;
            }
            case IconShapeKind::Poly: {
                std::vector<glm::vec2>& pts = polyPoints_;
                pts.clear();
                // Sums the corners already placed on screen; their average, used as the centre of
                // the fan, lies inside any convex outline.
                glm::vec2 c(0.0f);
                for (glm::vec2 p : sh.path) {
                    pts.push_back(P(p));
                    c += pts.back();
                }
                PolyFill(pts, c / static_cast<float>(pts.size()), col, paint);
                break;
            }
            case IconShapeKind::Star: {
                std::vector<glm::vec2>& pts = polyPoints_;
                pts.clear();
                // Outer and inner corners alternate, starting with an outer one that points
                // straight up when the rotation is 0. Five points give ten corners, 36 degrees
                // apart.
                for (int i = 0; i < sh.points * 2; ++i) {
                    float a = glm::radians(sh.rotation) + glm::pi<float>() * i / sh.points;
                    float r = (i % 2 == 0) ? sh.radius : sh.inner;
                    pts.push_back(P(sh.center + glm::vec2(std::sin(a), -std::cos(a)) * r));
                }
                PolyFill(pts, P(sh.center), col, paint);
                break;
            }
            case IconShapeKind::Line: {
                size_t n = sh.path.size();
                // A closed path has one more segment, from the last point back to the first: four
                // points give four segments closed and three open.
                size_t segs = sh.closed ? n : n - 1;
                float hw = sh.width * s * 0.5f;
                for (size_t i = 0; i < segs; ++i) {
                    glm::vec2 a = P(sh.path[i]), b = P(sh.path[(i + 1) % n]);
                    glm::vec2 d = b - a;
                    float l = glm::length(d);
                    // Two equal points have no direction, and dividing by the length would fail.
                    if (l <= 0.0f) continue;
                    glm::vec2 ux = d / l, uy(-ux.y, ux.x);
                    // A segment is a rounded box along its direction (round caps join the segments).
                    glm::vec2 corners[4] = {a - ux * hw - uy * hw, b + ux * hw - uy * hw,
                                            b + ux * hw + uy * hw, a - ux * hw + uy * hw};
                    DrawRect(corners, col, hw, 0.0f, paint);
                }
                break;
            }
        }
    }
}

// Batches one quad for each visible glyph. topLeft is in screen pixels with y up while pen
// positions run down, so pen.y is subtracted. Alpha scales the whole text, which lets a label fade
// without being shaped again.
void UiRenderer::DrawText(const TextLayout& layout, glm::vec2 topLeft, float alpha, const UiPaint& paint,
                          const TextGradient* gradient) {
    glm::vec4 clip = ClipOf(paint), radial = RadialOf(paint);
    for (const PlacedGlyph& g : layout.glyphs) {
        FontFace* face = shaper_.Fonts().Face(g.faceId);
        if (!face) continue;
        uint32_t gen = atlas_.Generation();
        const GlyphSlot* slot = atlas_.Get(*face, g.glyph, layout.pixelSize);
        if (atlas_.Generation() != gen) {
            // The atlas started over: what is batched points at old places; drop it and go on.
            vertices_.clear();
            slot = atlas_.Get(*face, g.glyph, layout.pixelSize);
        }
        // Glyphs without pixels, such as a space, need no quad; their advance is already in the
        // pen positions of the others.
        if (!slot || slot->width == 0) continue;
        // The pen is rounded to whole pixels so that atlas pixels fall on screen pixels and the
        // linear filter does not blur the glyph.
        float x0 = std::round(topLeft.x + g.pen.x) + slot->left;
        float y1 = std::round(topLeft.y - g.pen.y) + slot->top;
        float x1 = x0 + slot->width, y0 = y1 - slot->height;
        // Only the top edge is moved, which slants the glyph: one 20 pixels high leans 4 pixels to
        // the right.
        float shear = g.italic ? 0.2f * slot->height : 0.0f;
        // Atlas pixels: the shader scales them by the atlas side when it draws, so glyphs batched before
        // the atlas grows stay right.
        glm::vec2 uv0(slot->x, slot->y), uv1(slot->x + slot->width, slot->y + slot->height);
        // A gradient runs across the whole text block, not each glyph, and replaces the glyph's
        // colour, tags included; only the glyph's alpha is kept. It is evaluated at the quad's
        // corners and interpolated between them.
        auto colorAt = [&](float x, float y) {
            glm::vec4 c = g.color;
            if (gradient && gradient->enabled) {
                c = gradient->horizontal ? gradient->ColorAt(x, topLeft.x, topLeft.x + layout.width)
                                         : gradient->ColorAt(y, topLeft.y - layout.height, topLeft.y);
                c.w *= g.color.w;
            }
            c.w *= alpha;
            return c;
        };
        // Glyph rows are stored top down, so the lower corners take the larger v.
        Vertex v[4] = {
            {{x0, y0}, {uv0.x, uv1.y}, colorAt(x0, y0), glm::vec4(0.0f), clip, radial, 2.0f},
            {{x1, y0}, {uv1.x, uv1.y}, colorAt(x1, y0), glm::vec4(0.0f), clip, radial, 2.0f},
            {{x1 + shear, y1}, {uv1.x, uv0.y}, colorAt(x1, y1), glm::vec4(0.0f), clip, radial, 2.0f},
            {{x0 + shear, y1}, {uv0.x, uv0.y}, colorAt(x0, y1), glm::vec4(0.0f), clip, radial, 2.0f},
        };
        for (int i : {0, 1, 2, 0, 2, 3}) Push(v[i]);
    }
}

// Draws a picture in a batch of its own. What was batched before goes out first, which keeps the
// painting order, and the picture is flushed at once so that later shapes return to the cheaper
// program.
void UiRenderer::DrawPicture(const std::shared_ptr<const UiPicture>& picture, const glm::vec2 c[4],
                             const glm::vec4& color, const UiPaint& paint) {
    if (!picture) return;
    const UiPicture& pic = *picture;
    // The width is widened before multiplying, so the byte count does not overflow an int. Four
    // bytes per pixel are needed; extra ones are ignored.
    if (pic.width <= 0 || pic.height <= 0 ||
        pic.rgba.size() < static_cast<size_t>(pic.width) * pic.height * 4) {
        // The insert succeeds only the first time, so the warning appears once and not in every
        // frame.
        if (warned_.insert("picture").second) ZV_WARN("ui", "a picture with bad pixel data is skipped");
        return;
    }
    // Flush what uses another picture before switching the texture.
    if (currentPicture_ != &pic && !vertices_.empty()) Flush();
    currentPicture_ = &pic;
    // Textures are looked up by the picture's address, and a new picture may get the address of
    // one that is gone. The owner check catches that, and the inverted version, which can never
    // equal the real one, forces an upload.
    PictureTex& t = pictures_[&pic];
    if (t.tex && (t.owner.expired() || t.owner.lock() != picture))
        t.version = ~pic.version;  // another picture now
    t.owner = picture;
    if (!t.tex) {
        glGenTextures(1, &t.tex);
        glBindTexture(GL_TEXTURE_2D, t.tex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        t.version = ~pic.version;
    }
    // Pixels are sent only when the version differs, so code that changes a picture's pixels must
    // change its version too. The store is made anew, so the size may change as well.
    if (t.version != pic.version) {
        glBindTexture(GL_TEXTURE_2D, t.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pic.width, pic.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pic.rgba.data());
        t.version = pic.version;
    }
    // Rows run bottom-up, so v = 0 is the bottom edge.
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {c[i], uv[i], color, glm::vec4(0.0f), ClipOf(paint), RadialOf(paint), 3.0f};
    for (int i : {0, 1, 2, 0, 2, 3}) Push(v[i]);
    Flush();
    currentPicture_ = nullptr;
}

// Draws one item. A label takes precedence over an image, and an item with neither draws nothing.
void UiRenderer::DrawItem(const UiDrawItem& item, float canvasScale) {
    UiPaint paint;
    if (item.masked) paint.clip = item.mask;
    if (item.label) {
        const Label& l = *item.label;
        if (l.text.empty()) return;
        TextStyle st;
        // The font id doubles as the language: "ja-bold" gives language "ja" in bold, and an empty
        // id gives "en".
        std::string font = l.fontId.empty() ? "en" : l.fontId;
        if (font.size() > 5 && font.compare(font.size() - 5, 5, "-bold") == 0) {
            st.bold = true;
            font.resize(font.size() - 5);
        }
        st.language = font;
        st.pixelSize = l.fontSize * item.pixelScale;
        st.richText = l.richText;
        st.lineSpacing = l.lineSpacing;
        // The item's alpha is left out here and applied in DrawText, so a fading label keeps its
        // layout.
        st.color = glm::vec4(glm::vec3(item.color), 1.0f);
        // Relies on the alignment values running row by row from the top left: 5 gives column 2
        // and row 1, which is right and middle.
        const int a = static_cast<int>(l.alignment);
        const int col = a % 3, row = a / 3;
        st.align = col == 0 ? LineAlign::Left : col == 1 ? LineAlign::Center : LineAlign::Right;
        // Set into the box (shrunk, then wrapped, as far as the label allows), into the label's own layout,
        // which is kept until its text, style or box change.
        const glm::vec2 box{item.rect.width, item.rect.height};
        // The smallest size allowed, as a share of the wanted one: 40 pixels with a shrinkFloor of
        // 0.5 may go down to 20. The clamp keeps it from rising above the wanted size or falling
        // below a tenth of it.
        const float floor = st.pixelSize * std::clamp(l.shrinkFloor, 0.1f, 1.0f);
        LabelText& t = TextOf(l);
        // All inputs of the fitting are compared, so a new label property that affects the layout
        // must be added here, or a stale layout would be drawn.
        if (t.box != box || t.floor != floor || t.wrap != l.wrap || t.text != l.text ||
            !SameStyle(t.style, st)) {
            t.wrapped = shaper_.FitInto(l.text, st, box.x, box.y, floor, l.wrap, t.layout).wrapped;
            t.text = l.text;  // the storage is reused: a score of the same length allocates nothing
            t.style = st;
            t.box = box;
            t.floor = floor;
            t.wrap = l.wrap;
        }
        const TextLayout* layout = &t.layout;
        st.maxWidth = t.wrapped ? box.x : 0.0f;
        // The lines of a wrapped text are placed within the wrap width, so its block is the whole
        // box; an unwrapped one is only as wide as its widest line. A centred line of 120 pixels
        // thus starts 60 left of the box's centre.
        float blockW = st.maxWidth > 0 ? st.maxWidth : layout->width;
        float x = col == 0   ? item.rect.x
                  : col == 1 ? item.rect.Center().x - blockW * 0.5f
                             : item.rect.xMax() - blockW;
        // DrawText wants the top edge and y runs up, so text aligned to the bottom starts one
        // layout height above the box's lower edge. Text taller than the box then overflows
        // upwards.
        float top = row == 0   ? item.rect.yMax()
                    : row == 1 ? item.rect.Center().y + layout->height * 0.5f
                               : item.rect.y + layout->height;
        DrawText(*layout, {x, top}, item.color.w, paint, &l.gradient);
        return;
    }
    if (!item.image) return;
    const Image& img = *item.image;
    float fill = img.ClampedFill();
    if (img.fillMethod != FillMethod::None && fill <= 0.0f) return;
    const UiRect& r = item.rect;
    // A partial fill narrows the clip instead of the shape, so round corners and pictures are cut,
    // not squeezed. At width 200 and fill 0.25, origin 1 shows the rightmost 50 pixels and other
    // origins the leftmost 50.
    if (img.fillMethod == FillMethod::Horizontal) {
        UiRect part = img.fillOrigin == 1 ? UiRect{r.xMax() - r.width * fill, r.y, r.width * fill, r.height}
                                          : UiRect{r.x, r.y, r.width * fill, r.height};
        paint.clip = paint.clip.Intersect(part);
    } else if (img.fillMethod == FillMethod::Vertical) {
        UiRect part = img.fillOrigin == 1 ? UiRect{r.x, r.yMax() - r.height * fill, r.width, r.height * fill}
                                          : UiRect{r.x, r.y, r.width, r.height * fill};
        paint.clip = paint.clip.Intersect(part);
    } else if (img.fillMethod == FillMethod::Radial360 && fill < 1.0f) {
        // Angles clockwise from straight up, indexed by fillOrigin: bottom, right, top, left.
        // Origins outside 0 to 3 are clamped.
        static const float kStart[] = {glm::pi<float>(), glm::half_pi<float>(), 0.0f,
                                       1.5f * glm::pi<float>()};
        paint.radialCenter = r.Center();
        paint.radialStart = kStart[std::clamp(img.fillOrigin, 0, 3)];
        paint.radialAmount = img.fillClockwise ? fill : -fill;
    }
    if (img.picture) {
        if (img.preserveAspect && img.picture->width > 0 && img.picture->height > 0) {
            // Fit the picture inside the rectangle, centred, keeping its shape.
            float pa = static_cast<float>(img.picture->width) / img.picture->height;
            float w = r.width, h = r.height;
            // A 200 x 100 picture has a ratio of 2; in a 100 x 100 rectangle the width is the
            // limit, and the height becomes 50. The lower bound on h avoids a division by zero.
            if (w / std::max(h, 1e-3f) > pa)
                w = h * pa;
            else
                h = w / pa;
            glm::vec2 c0 = r.Center() - glm::vec2(w, h) * 0.5f;
            glm::vec2 fit[4] = {c0, c0 + glm::vec2(w, 0), c0 + glm::vec2(w, h), c0 + glm::vec2(0, h)};
            DrawPicture(img.picture, fit, item.color, paint);
        } else {
            DrawPicture(img.picture, item.corners, item.color, paint);
        }
        return;
    }
    const std::string& id = img.spriteId;
    if (id.empty()) {
        DrawRect(item.corners, item.color, 0.0f, 0.0f, paint);
    } else if (id == "rounded" || id.rfind("rounded:", 0) == 0) {
        // The radius follows the eight characters of "rounded:", so "rounded:20" gives 20. Without
        // a number after them it is 14, as it is for a negative or non-finite one. It is scaled to
        // pixels along with the rest of the item.
        float radius = id.size() > 8 ? std::strtof(id.c_str() + 8, nullptr) : 14.0f;
        if (!std::isfinite(radius) || radius < 0) radius = 14.0f;
        DrawRect(item.corners, item.color, radius * item.pixelScale, 0.0f, paint);
    } else if (id == "pill" || id == "circle") {
        // DrawRect clamps this to half the shorter side, so a square becomes a circle and a longer
        // box a pill.
        DrawRect(item.corners, item.color, 1e6f, 0.0f, paint);
    } else if (const Icon* icon = icons_.Find(id)) {
        // A turned icon (the tutorial's arrow) is drawn turned, at its own size.
        const glm::vec2 across = item.corners[1] - item.corners[0], up = item.corners[3] - item.corners[0];
        const float w = glm::length(across), h = glm::length(up);
        const glm::vec2 c = r.Center();
        DrawIcon(*icon, {c.x - w * 0.5f, c.y - h * 0.5f, w, h}, item.color, paint,
                 std::atan2(across.y, across.x));
    } else {
        // Each unknown name is reported once, then drawn the same way as an empty one.
        if (warned_.insert(id).second)
            ZV_WARN("ui", "unknown sprite \"%s\"; drawn as a plain rectangle", id.c_str());
        DrawRect(item.corners, item.color, 0.0f, 0.0f, paint);
    }
    (void)canvasScale;
}

// Call between Begin and End. Later canvases and items paint over earlier ones, and the last batch
// stays pending until End flushes it.
void UiRenderer::DrawCanvases(const std::vector<UiCanvasDraw>& canvases) {
    for (const UiCanvasDraw& c : canvases)
        for (const UiDrawItem& item : c.items) DrawItem(item, c.scaleFactor);
}

}  // namespace zv
