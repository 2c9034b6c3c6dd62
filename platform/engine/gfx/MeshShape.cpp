/*
 * Builds unit-sized primitive shapes as plain triangle lists, and maps shapes to names and
 * bounding radii. BuildShapeMesh picks one builder, and every builder ends in AddTri, which gives
 * each triangle three vertices of its own with a flat normal. AddTri also turns the triangle away
 * from a point given as inside, so builders need not care about winding but must choose that point
 * well.
 */
#include "engine/gfx/MeshShape.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace zv {

namespace {

// Indexed by the value of MeshShape, so names must keep the order of the enum and cover everything
// before Count.
constexpr const char* kNames[] = {"box", "cylinder", "sphere", "capsule", "wedge", "quad"};

// Adds one triangle with its face normal, flipping the winding so it faces away from `inside`.
void AddTri(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside) {
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (len < 1e-9f) return;  // degenerate (pole of a sphere)
    n /= len;
    // A negative dot means the normal points towards the inside point. Swapping b and c reverses
    // the winding, and the normal is negated to match.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
        std::swap(b, c);
        n = -n;
    }
    out.push_back({a, n});
    out.push_back({b, n});
    out.push_back({c, n});
}

// Splits along the diagonal a to c, so the corners must go round the edge in order, in either
// direction.
void AddQuad(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
             glm::vec3 inside) {
    AddTri(out, a, b, c, inside);
    AddTri(out, a, c, d, inside);
}

void Box(std::vector<MeshVertex>& out) {
    const float h = 0.5f;
    glm::vec3 p[8];
    // Bit 0 of the index picks the x side, bit 1 y and bit 2 z: p[5] is (h, -h, h). That is why
    // the faces below list 0, 1, 3, 2; plain counting order would cross over.
    for (int i = 0; i < 8; ++i) p[i] = {(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h};
    const glm::vec3 o(0.0f);
    AddQuad(out, p[0], p[1], p[3], p[2], o);  // back z-
    AddQuad(out, p[4], p[5], p[7], p[6], o);  // front z+
    AddQuad(out, p[0], p[1], p[5], p[4], o);  // bottom
    AddQuad(out, p[2], p[3], p[7], p[6], o);  // top
    AddQuad(out, p[0], p[2], p[6], p[4], o);  // left
    AddQuad(out, p[1], p[3], p[7], p[5], o);  // right
}

// Each segment adds a side quad and one triangle for each cap, so 10 segments give 40 triangles,
// or 120 vertices.
void Cylinder(std::vector<MeshVertex>& out, int segments) {
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < segments; ++i) {
        float a0 = glm::two_pi<float>() * i / segments, a1 = glm::two_pi<float>() * (i + 1) / segments;
        glm::vec3 b0(r * std::cos(a0), -h, r * std::sin(a0)), b1(r * std::cos(a1), -h, r * std::sin(a1));
        glm::vec3 t0 = b0 + glm::vec3(0, 2 * h, 0), t1 = b1 + glm::vec3(0, 2 * h, 0);
        AddQuad(out, b0, b1, t1, t0, glm::vec3(0.0f, (b0.y + t0.y) / 2, 0.0f));
        AddTri(out, glm::vec3(0, h, 0), t0, t1, glm::vec3(0, 0, 0));
        AddTri(out, glm::vec3(0, -h, 0), b0, b1, glm::vec3(0, 0, 0));
    }
}

// Sphere of radius r centred at c, rings from lat0 to lat1 (radians, -pi/2..pi/2), optionally
// stretched by yOffset for the upper and lower halves (capsule).
void SphereBand(std::vector<MeshVertex>& out, float r, int segments, int rings, float yUp, float yDown) {
    for (int j = 0; j < rings; ++j) {
        // Latitude climbs from the lower pole to the upper in equal steps; 6 rings are 30 degrees
        // each.
        float l0 = -glm::half_pi<float>() + glm::pi<float>() * j / rings;
        float l1 = -glm::half_pi<float>() + glm::pi<float>() * (j + 1) / rings;
        for (int i = 0; i < segments; ++i) {
            float a0 = glm::two_pi<float>() * i / segments, a1 = glm::two_pi<float>() * (i + 1) / segments;
            auto P = [&](float lat, float lon) {
                glm::vec3 v(r * std::cos(lat) * std::cos(lon), r * std::sin(lat),
                            r * std::cos(lat) * std::sin(lon));
                v.y += lat >= 0 ? yUp : yDown;
                return v;
            };
            glm::vec3 c(0.0f, (l0 + l1) >= 0 ? yUp : yDown, 0.0f);
            AddQuad(out, P(l0, a0), P(l0, a1), P(l1, a1), P(l1, a0), c);
        }
    }
}

void Capsule(std::vector<MeshVertex>& out, int seg) {
    const int rings = 4;
    const float r = 0.25f, half = 0.25f;  // height 1: a 0.5 tall body between two hemispheres
    SphereBand(out, r, seg, rings, half, -half);
    for (int i = 0; i < seg; ++i) {
        float a0 = glm::two_pi<float>() * i / seg, a1 = glm::two_pi<float>() * (i + 1) / seg;
        glm::vec3 b0(r * std::cos(a0), -half, r * std::sin(a0)),
            b1(r * std::cos(a1), -half, r * std::sin(a1));
        // Only the sides of the body are added here. The origin lies within it, so it serves as
        // the inside point.
        AddQuad(out, b0, b1, b1 + glm::vec3(0, 2 * half, 0), b0 + glm::vec3(0, 2 * half, 0), glm::vec3(0.0f));
    }
}

void Wedge(std::vector<MeshVertex>& out) {
    // A ramp: flat base, vertical back face at z-, slope rising from the front edge (z+) to the top.
    const float h = 0.5f;
    glm::vec3 bl(-h, -h, -h), br(h, -h, -h), fl(-h, -h, h), fr(h, -h, h), tl(-h, h, -h), tr(h, h, -h);
    // The origin lies on the slope itself (y + z = 0) and could not tell its two sides apart, so
    // the inside point is moved down and back.
    glm::vec3 in(0.0f, -h / 2, -h / 2);
    AddQuad(out, bl, br, fr, fl, in);  // base
    AddQuad(out, bl, br, tr, tl, in);  // back
    AddQuad(out, fl, fr, tr, tl, in);  // slope
    AddTri(out, bl, fl, tl, in);       // left side
    AddTri(out, br, fr, tr, in);       // right side
}

void Quad(std::vector<MeshVertex>& out) {
    // Faces -Z, towards a camera looking along +Z.
    const float h = 0.5f;
    // A flat quad has no inside; the point at z = 1 stands behind it and makes the normal -Z.
    AddQuad(out, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, 1});
}

}  // namespace

// The match is exact, and out stays untouched when the name is unknown.
bool ParseMeshShape(std::string_view name, MeshShape& out) {
    for (int i = 0; i < static_cast<int>(MeshShape::Count); ++i)
        if (name == kNames[i]) {
            out = static_cast<MeshShape>(i);
            return true;
        }
    return false;
}

const char* MeshShapeName(MeshShape shape) {
    int i = static_cast<int>(shape);
    return i >= 0 && i < static_cast<int>(MeshShape::Count) ? kNames[i] : "?";
}

// Detail above 0 lowers the segment counts of the round shapes; box, wedge and quad ignore it.
// Count gives an empty list.
std::vector<MeshVertex> BuildShapeMesh(MeshShape shape, int detail) {
    std::vector<MeshVertex> out;
    const bool coarse = detail > 0;
    switch (shape) {
        case MeshShape::Box:
            Box(out);
            break;
        case MeshShape::Cylinder:
            Cylinder(out, coarse ? 6 : 10);
            break;
        case MeshShape::Sphere:
            SphereBand(out, 0.5f, coarse ? 6 : 10, coarse ? 4 : 6, 0.0f, 0.0f);
            break;
        case MeshShape::Capsule:
            Capsule(out, coarse ? 6 : 10);
            break;
        case MeshShape::Wedge:
            Wedge(out);
            break;
        case MeshShape::Quad:
            Quad(out);
            break;
        case MeshShape::Count:
            break;
    }
    return out;
}

// Radii around the origin for the unscaled shape, rounded up so corners stay inside: quad and
// cylinder reach sqrt(0.5) = 0.70711, the cube sqrt(0.75) = 0.86603. The wedge takes the cube's
// value, as its corners are cube corners.
float ShapeBoundingRadius(MeshShape shape) {
    switch (shape) {
        case MeshShape::Sphere:
            return 0.5f;
        case MeshShape::Capsule:
            return 0.5f;
        case MeshShape::Quad:
            return 0.7072f;
        case MeshShape::Cylinder:
            return 0.7072f;
        default:
            return 0.8661f;  // half the cube's diagonal
    }
}

}  // namespace zv
