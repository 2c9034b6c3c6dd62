#include "autopilot/TrackScan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "world/BarrierInformation.h"
#include "world/ItemInformation.h"

namespace {

// How far outside the window a remembered place must lie to be passed over. The place and the segment's
// slide are each rounded a little; world units, far more than that rounding.
constexpr float kMargin = 1.0f;

bool HasBarrier(const zv::GameObject* o) {
    for (int i = 0; o && i < 4; ++i, o = o->Parent())
        if (o->GetComponent<BarrierInformation>()) return true;
    return false;
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

uint32_t SignBits(const glm::vec3& v) {
    return (std::signbit(v.x) ? 1u : 0u) | (std::signbit(v.y) ? 2u : 0u) | (std::signbit(v.z) ? 4u : 0u);
}

bool IsPickUp(TypeItems t) {
    return t != TypeItems::coin && t != TypeItems::nextGate && t != TypeItems::startTunner &&
           t != TypeItems::endTunner;
}

}  // namespace

void TrackScan::VisitRefs(zv::RefVisitor& v) {
    for (Segment& s : segments_) v(s.segment);
    for (Part& p : parts_) v(p.collider);
    v(items_);
}

void TrackScan::DropGoneSegments() {
    bool gone = false;
    for (const Segment& s : segments_) gone = gone || !s.segment.Get();
    if (!gone) return;
    // The lists lie in the entries' order, so the live ones slide down in place.
    size_t keep = 0, parts = 0, items = 0;
    for (Segment& s : segments_) {
        if (!s.segment.Get()) continue;
        Segment moved = s;
        moved.partsAt = static_cast<uint32_t>(parts);
        moved.itemsAt = static_cast<uint32_t>(items);
        for (uint32_t i = s.partsAt; i < s.partsEnd; ++i) parts_[parts++] = parts_[i];
        for (uint32_t i = s.itemsAt; i < s.itemsEnd; ++i) items_[items++] = items_[i];
        moved.partsEnd = static_cast<uint32_t>(parts);
        moved.itemsEnd = static_cast<uint32_t>(items);
        segments_[keep++] = moved;
    }
    segments_.resize(keep);
    parts_.resize(parts);
    items_.resize(items);
    std::fill(byHandle_.begin(), byHandle_.end(), 0);
    for (size_t k = 0; k < segments_.size(); ++k)
        byHandle_[segments_[k].segment.Get()->HandleIndex()] = static_cast<int>(k) + 1;
}

TrackScan::Segment& TrackScan::AddSegment(zv::GameObject& segment) {
    const uint32_t handle = segment.HandleIndex();
    DropGoneSegments();
    if (segments_.capacity() == 0) {
        // Room for a whole pool of segments at once, so the lists seldom move.
        segments_.reserve(128);
        parts_.reserve(1024);
        items_.reserve(512);
    }
    Segment& s = segments_.emplace_back();
    s.segment = zv::Ref<zv::GameObject>(&segment);
    s.partsAt = static_cast<uint32_t>(parts_.size());
    // Every solid collider that matters to the hero: obstacles and ramps (ground and scenery are left out).
    static std::vector<zv::Collider*> colliders;  // main thread only
    segment.GetComponentsInChildrenNonAlloc(colliders, true);
    for (zv::Collider* c : colliders) {
        const bool ramp = c->shape() == zv::ColliderShape::Ramp;
        if (!c->isTrigger && (ramp || HasBarrier(&c->gameObject()))) {
            Part& p = parts_.emplace_back();
            p.collider = zv::Ref<zv::Collider>(c);
            p.ramp = ramp;
        }
    }
    s.partsEnd = static_cast<uint32_t>(parts_.size());
    s.itemsAt = static_cast<uint32_t>(items_.size());
    static std::vector<ItemInformation*> infos;  // main thread only
    segment.GetComponentsInChildrenNonAlloc(infos, true);
    for (ItemInformation* info : infos)
        if (IsPickUp(info->typeItem)) items_.emplace_back(&info->gameObject());
    s.itemsEnd = static_cast<uint32_t>(items_.size());
    if (handle >= byHandle_.size()) byHandle_.resize(std::max<size_t>(handle + 64, byHandle_.size() * 2), 0);
    byHandle_[handle] = static_cast<int>(segments_.size());
    return s;
}

zv::Bounds TrackScan::Replay(const Part& p, glm::vec3 at, uint32_t& signs) {
    signs = 0;
    for (int i = 0; i < p.levels; ++i) {
        signs |= SignBits(at) << (3 * i);
        at = p.step[i] + at;
    }
    const glm::vec3 c = p.centerXY + (p.centerZ + at);
    return {c - p.half, c + p.half};
}

zv::Bounds TrackScan::Take(Part& p, const zv::Collider& c, const zv::Transform& top) {
    const zv::Bounds b = c.bounds();
    ++boundsRead_;
    p.known = true;
    p.key = c.transform().StampBelow(&top);
    p.center = c.center();
    p.size = c.size();
    p.replay = false;
    // The transforms on the way down, the segment's child first.
    const zv::Transform* chain[kMaxLevels];
    int n = 0;
    const zv::Transform* t = &c.transform();
    for (; t && t != &top && n < kMaxLevels; t = t->Parent()) chain[n++] = t;
    if (t != &top) return b;  // deeper, or no longer below the segment: read from the scene every time
    std::reverse(chain, chain + n);
    // A child's translation is its parent's columns times its local position, added up in the matrix
    // product's order, plus its parent's translation; its turn and scale do not change while the
    // segment only slides (but for the sign of a zero, which follows the signs of those translations).
    const glm::mat4* m = &top.LocalToWorld();
    glm::vec3 at((*m)[3]);
    p.levels = n;
    p.signs = 0;
    for (int i = 0; i < n; ++i) {
        const glm::vec3& local = chain[i]->LocalPosition();
        p.step[i] =
            glm::vec3((*m)[0]) * local.x + glm::vec3((*m)[1]) * local.y + glm::vec3((*m)[2]) * local.z;
        p.signs |= SignBits(at) << (3 * i);
        at = p.step[i] + at;
        m = &chain[i]->LocalToWorld();
    }
    // The bounds' centre and half size as TransformBounds sums them; only the translation is added anew.
    const zv::Bounds shape = zv::Bounds::FromCenterSize(p.center, p.size);
    const glm::vec3 center = shape.center(), e = shape.extents();
    p.centerXY = glm::vec3((*m)[0]) * center.x + glm::vec3((*m)[1]) * center.y;
    p.centerZ = glm::vec3((*m)[2]) * center.z;
    for (int i = 0; i < 3; ++i)
        p.half[i] = std::abs((*m)[0][i]) * e.x + std::abs((*m)[1][i]) * e.y + std::abs((*m)[2][i]) * e.z;
    uint32_t signs = 0;
    const zv::Bounds again = Replay(p, glm::vec3(top.LocalToWorld()[3]), signs);
    p.replay = SameBits(at, glm::vec3((*m)[3])) && SameBits(again.min, b.min) && SameBits(again.max, b.max);
    return b;
}

void TrackScan::ReadBoxes(zv::GameObject& segment, std::vector<TrackBox>& boxes) {
    Segment& s = SegmentOf(segment);
    const zv::Transform& top = segment.transform;
    const glm::mat4& world = top.LocalToWorld();
    const glm::mat3 basis(world);
    if (!SameBits(basis, s.basis)) {
        // Turned or scaled: the places kept relative to the segment no longer hold.
        s.basis = basis;
        for (uint32_t i = s.partsAt; i < s.partsEnd; ++i) parts_[i].known = false;
    }
    // Nothing below the segment has moved since its active parts were last looked at.
    const bool still = top.SubtreeStamp() == s.below;
    s.below = top.SubtreeStamp();
    const glm::vec3 at(world[3]);
    const bool finite = std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z);
    const float x = at.x, z = at.z;
    auto away = [this](glm::vec2 xs, glm::vec2 zs, float margin) {
        return zs.y < boxWindow.x - margin || zs.x > boxWindow.y + margin || xs.x > xReach + margin ||
               xs.y < -xReach - margin;
    };
    for (uint32_t i = s.partsAt; i < s.partsEnd; ++i) {
        Part& p = parts_[i];
        zv::Collider* c = p.collider.Get();
        if (!c) continue;
        const bool same = p.known && (still || c->transform().StampBelow(&top) == p.key) &&
                          SameBits(c->center(), p.center) && SameBits(c->size(), p.size);
        // A place kept from an earlier frame, still well outside, and nothing has changed it (whether the
        // collider is switched on or not).
        if (same && p.away && away(p.xRange + x, p.zRange + z, kMargin)) continue;
        if (!c->isActiveAndEnabled()) {
            p.known = same;  // what is known stays checked while it is switched off
            continue;
        }
        zv::Bounds b;
        uint32_t signs = 0;
        if (same && p.replay && finite) b = Replay(p, at, signs);
        if (!(same && p.replay && finite) || signs != p.signs) b = Take(p, *c, top);
        p.away = away({b.min.x, b.max.x}, {b.min.z, b.max.z}, 0.0f);
        if (p.away) {
            // Outside: keep its place, so the next frames need not look at it while it stays away.
            p.xRange = glm::vec2(b.min.x - x, b.max.x - x);
            p.zRange = glm::vec2(b.min.z - z, b.max.z - z);
            continue;
        }
        boxes.push_back({b.min, b.max, p.ramp});
    }
}

void TrackScan::ReadItems(zv::GameObject& segment, std::vector<glm::vec3>& items) {
    const Segment& s = SegmentOf(segment);
    for (uint32_t i = s.itemsAt; i < s.itemsEnd; ++i) {
        zv::GameObject* o = items_[i].Get();
        if (!o || !o->activeInHierarchy()) continue;
        const glm::vec3 p = o->transform.Position();
        if (p.z > itemWindow.x && p.z < itemWindow.y) items.push_back(p);
    }
}
