// Queries: ray casts and overlap spheres.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace zv {
namespace {

// Answers ray casts and overlap spheres in two stages: a coarse search over the groups proposes
// colliders, then exact tests against a box or wedge decide. The three ray queries share one walk,
// CastRay, which hands each hit to a visitor, so they differ just in keeping the closest hit or
// collecting and sorting them. Overlap queries first synchronise the groups, then measure the
// distance from the centre to each candidate. Both paths use the world's scratch list, and ties
// are settled by collider serial so that results do not depend on the order of the search.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Clips the ray o + t d (t in [t0, t1]) to a box; returns the entry and exit and the entry normal.
bool ClipToBox(const glm::vec3& o, const glm::vec3& d, const Bounds& b, float& t0, float& t1, glm::vec3* n) {
    // Narrows [t0, t1] one axis at a time; the box is hit if something remains after the third.
    // The normal is written just when t0 advances, so a caller starting at t0 = 0 inside the box
    // gets t0 back unchanged and no normal.
    for (int a = 0; a < 3; ++a) {
        // A ray almost parallel to these faces would divide by nearly zero, so it only has to lie
        // between them, faces included.
        if (std::abs(d[a]) < 1e-12f) {
            if (o[a] < b.min[a] || o[a] > b.max[a]) return false;
            continue;
        }
        float inv = 1.0f / d[a];
        float ta = (b.min[a] - o[a]) * inv, tb = (b.max[a] - o[a]) * inv;
        float sign = -1.0f;  // entering through the min face
        // Against a box from 2 to 4, a ray from 6 moving in -1 gives ta = 4 and tb = 2; swapped,
        // it enters at 2 through the max face, hence normal +1.
        if (ta > tb) std::swap(ta, tb), sign = 1.0f;
        if (ta > t0) {
            t0 = ta;
            if (n) *n = glm::vec3(0.0f), (*n)[a] = sign;
        }
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// Ray against a shape; the ray must start outside it. Returns the distance and normal of the entry.
bool RayShape(const glm::vec3& o, const glm::vec3& d, float maxT, const PhysicsWorld::Shape& s, float& t,
              glm::vec3& normal) {
    // Starting inside (or on the surface, moving in) never hits.
    float t0 = -kInf, t1 = kInf;
    // The range starts at minus infinity, so an origin inside the box yields a negative entry that
    // the final check can reject.
    glm::vec3 n(0.0f);
    if (!ClipToBox(o, d, s.box, t0, t1, &n)) return false;
    if (s.ramp) {
        const Bounds& b = s.box;
        float len = b.max.z - b.min.z, h = b.max.y - b.min.y;
        float slope = len > 0.0f ? static_cast<float>(s.rise) * h / len : 0.0f;
        float base = s.rise > 0 ? b.min.z : b.max.z;
        // f(p) = p.y - min.y - slope * (p.z - base) <= 0 inside (slope signed with the rise).
        float f0 = o.y - b.min.y - slope * (o.z - base);
        // Along the ray f is f0 + k t, so it crosses the slope at -f0 / k. With z 0..4, y 0..2 and
        // rise +1, a ray straight down from y = 5, z = 2 has f0 = 4 and k = -1: it enters the box
        // at 3 but meets the slope at 4, where y = 1.
        float k = d.y - slope * d.z;
        if (std::abs(k) < 1e-12f) {
            if (f0 > 0.0f) return false;
        } else {
            float tp = -f0 / k;
            // A falling f means the ray goes in through the slope, which may replace the box's
            // entry and normal; a rising f means it leaves there, which can only shorten the
            // range.
            if (k < 0.0f) {
                if (tp > t0) t0 = tp, n = glm::normalize(glm::vec3(0.0f, 1.0f, -slope));
            } else {
                t1 = std::min(t1, tp);
            }
        }
        if (t0 > t1) return false;
    }
    // A negative entry means the ray began inside the shape or the shape lies behind it.
    if (t0 < 0.0f || t0 > maxT) return false;
    t = t0;
    normal = n;
    return true;
}

// Squared distance from a point to a shape (0 inside).
float DistanceSquared(const glm::vec3& c, const PhysicsWorld::Shape& s) {
    const Bounds& b = s.box;
    glm::vec3 q = glm::clamp(c, b.min, b.max);
    if (!s.ramp) return glm::dot(q - c, q - c);
    // A wedge: the box's nearest point if it lies under the slope, else the nearest point of the slope face.
    float lowZ = s.rise > 0 ? b.min.z : b.max.z, highZ = s.rise > 0 ? b.max.z : b.min.z;
    glm::vec2 a(lowZ, b.min.y), e(highZ, b.max.y);
    auto under = [&](const glm::vec3& p) {
        float len = highZ - lowZ;
        float f = len != 0.0f ? (p.z - lowZ) / len : 1.0f;
        return p.y <= b.min.y + (b.max.y - b.min.y) * std::clamp(f, 0.0f, 1.0f) + 1e-6f;
    };
    if (under(q)) return glm::dot(q - c, q - c);
    // Works in the (z, y) plane, since the wedge has the same profile along x. For z 0..4 and y
    // 0..2, the point z = 0, y = 3 projects to t = 6 / 20 = 0.3, giving (1.2, 0.6) and a squared
    // distance of 7.2.
    glm::vec2 ae = e - a, p(c.z, c.y);
    float t = glm::dot(ae, ae) > 0.0f ? std::clamp(glm::dot(p - a, ae) / glm::dot(ae, ae), 0.0f, 1.0f) : 0.0f;
    glm::vec2 onSlope = a + ae * t;
    float dx = c.x - q.x;
    return dx * dx + glm::dot(p - onSlope, p - onSlope);
}

}  // namespace

template <class Visit>
void PhysicsWorld::CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, bool includeTriggers, Visit&& visit) const {
    float len = glm::length(direction);
    // The negated comparisons also reject NaN, which a plain "less than" test would let through.
    if (!(len > 0.0f) || !(maxDistance >= 0.0f) || !std::isfinite(len) ||
        !std::isfinite(origin.x + origin.y + origin.z))
        return;
    const glm::vec3 d = direction / len;
    // Each group's placement is brought up to date as the ray comes to it (SyncMatrices in the same walk).
    auto* self = const_cast<PhysicsWorld*>(this);
    // Must be read before the stamp is overwritten on the next line. As the stamp is already
    // current while the walk runs, the walk must not stop early, or later queries would take the
    // remaining groups as synchronised.
    const bool placed = Transform::PlacementChanges() != syncedPlacement_;
    self->syncedPlacement_ = Transform::PlacementChanges();
    // A visitor must not start another query on this world, which would overwrite this list while
    // it is being read.
    std::vector<int>& found = scratch_;
    for (const int gi : liveGroups_) {
        Group& g = self->groups_[gi];
        if (g.anchorRef.Get() != g.anchor) continue;
        if (placed) self->SyncGroup(g);
        // The part of the ray inside the group's bounds, as a box in the group's space.
        float t0 = 0.0f, t1 = maxDistance;
        // A dirty group's bounds may not cover members that moved, so it is not culled by them. An
        // infinite length is cut there, because infinity times a zero direction component would
        // make the box NaN.
        if (!g.dirty) {
            if (!ClipToBox(origin, d, g.worldBounds, t0, t1, nullptr)) continue;
        } else if (!std::isfinite(t1)) {
            t1 = 1e6f;
        }
        Bounds seg{glm::min(origin + d * t0, origin + d * t1), glm::max(origin + d * t0, origin + d * t1)};
        found.clear();
        // The margin keeps rounding from dropping candidates, as the box of an axis-aligned ray
        // has no thickness.
        GatherInGroup(gi, TransformBounds(g.inv, seg).Expanded(contactOffset), found);
        for (int m : found) {
            const Proxy& p = proxies_[m];
            const Collider& c = *p.collider;
            if (!includeTriggers && c.isTrigger) continue;
            int layer = c.layer();
            if (!LayerInMask(layer, layerMask)) continue;
            float t;
            glm::vec3 n;
            if (!RayShape(origin, d, maxDistance, ShapeOf(m), t, n)) continue;
            RaycastHit h;
            h.point = origin + d * t;
            h.normal = n;
            h.distance = t;
            h.collider = p.collider;
            h.gameObject = &p.collider->gameObject();
            h.rigidbody = g.body;
            h.layer = layer;
            visit(h, p.serial);
        }
    }
}

size_t PhysicsWorld::RaycastAllNonAlloc(const glm::vec3& origin, const glm::vec3& direction,
                                        std::vector<RaycastHit>& out, float maxDistance, uint32_t layerMask,
                                        bool includeTriggers) const {
    out.clear();
    CastRay(origin, direction, maxDistance, layerMask, includeTriggers,
            [&out](const RaycastHit& h, unsigned) { out.push_back(h); });
    // The serials are read through the colliders' proxies, so this must run while the hits are
    // still registered.
    std::sort(out.begin(), out.end(), [&](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return proxies_[a.collider->proxy_].serial < proxies_[b.collider->proxy_].serial;
    });
    return out.size();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, uint32_t layerMask,
                                                 bool includeTriggers) const {
    std::vector<RaycastHit> out;
    RaycastAllNonAlloc(origin, direction, out, maxDistance, layerMask, includeTriggers);
    return out;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask, bool includeTriggers) const {
    // The first of RaycastAll's order (nearest, then the earliest created), without the list.
    bool any = false;
    unsigned bestSerial = 0;
    CastRay(origin, direction, maxDistance, layerMask, includeTriggers,
            [&](const RaycastHit& h, unsigned serial) {
                // Until the first hit is stored, the caller's struct holds unrelated values, so
                // "any" is tested first. On a miss the struct stays untouched.
                if (any && (h.distance > hit.distance || (h.distance == hit.distance && serial > bestSerial)))
                    return;
                hit = h;
                bestSerial = serial;
                any = true;
            });
    return any;
}

size_t PhysicsWorld::OverlapSphereNonAlloc(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                           uint32_t layerMask, bool includeTriggers) const {
    out.clear();
    // A zero radius is valid and finds the shapes containing the point.
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !std::isfinite(center.x + center.y + center.z))
        return 0;
    SyncMatrices();
    Bounds box{center - glm::vec3(radius), center + glm::vec3(radius)};
    std::vector<int>& found = scratch_;
    // Nothing moves here, so the same box serves as start and end.
    Gather(box, box, false, -1, found);
    for (int m : found) {
        const Collider* c = proxies_[m].collider;
        if (!includeTriggers && c->isTrigger) continue;
        if (!LayerInMask(c->layer(), layerMask)) continue;
        // The box reaches farther than the sphere (its corners lie at 1.73 for radius 1), so each
        // candidate is measured exactly; a shape just touching the sphere counts.
        if (DistanceSquared(center, ShapeOf(m)) <= radius * radius) out.push_back(proxies_[m].collider);
    }
    std::sort(out.begin(), out.end(), [&](const Collider* a, const Collider* b) {
        return proxies_[a->proxy_].serial < proxies_[b->proxy_].serial;
    });
    return out.size();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                                   bool includeTriggers) const {
    std::vector<Collider*> out;
    OverlapSphereNonAlloc(center, radius, out, layerMask, includeTriggers);
    return out;
}

}  // namespace zv
