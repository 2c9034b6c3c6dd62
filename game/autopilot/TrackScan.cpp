#include "autopilot/TrackScan.h"

#include <algorithm>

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

TrackScan::Segment& TrackScan::SegmentOf(zv::GameObject& segment) {
    const uint32_t handle = segment.HandleIndex();
    if (handle < byHandle_.size())
        if (const int at = byHandle_[handle]; at > 0 && segments_[at - 1].segment.Get() == &segment)
            return segments_[at - 1];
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

void TrackScan::ReadBoxes(zv::GameObject& segment, std::vector<TrackBox>& boxes) {
    Segment& s = SegmentOf(segment);
    const glm::mat4& world = segment.transform.LocalToWorld();
    const glm::mat3 basis(world);
    if (basis != s.basis) {
        // Turned or scaled: the places kept relative to the segment no longer hold.
        s.basis = basis;
        for (uint32_t i = s.partsAt; i < s.partsEnd; ++i) parts_[i].known = false;
    }
    const float x = world[3].x, z = world[3].z;
    auto away = [this](glm::vec2 xs, glm::vec2 zs, float margin) {
        return zs.y < boxWindow.x - margin || zs.x > boxWindow.y + margin || xs.x > xReach + margin ||
               xs.y < -xReach - margin;
    };
    for (uint32_t i = s.partsAt; i < s.partsEnd; ++i) {
        Part& p = parts_[i];
        zv::Collider* c = p.collider.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // A place kept from an earlier frame, still well outside, and nothing has changed it.
        if (p.known && away(p.xRange + x, p.zRange + z, kMargin) &&
            c->transform().StampBelow(&segment.transform) == p.key && c->center() == p.center &&
            c->size() == p.size)
            continue;
        const zv::Bounds b = c->bounds();
        ++boundsRead_;
        if (away({b.min.x, b.max.x}, {b.min.z, b.max.z}, 0.0f)) {
            // Outside: keep its place, so the next frames need not read it while it stays away.
            p.known = true;
            p.key = c->transform().StampBelow(&segment.transform);
            p.center = c->center();
            p.size = c->size();
            p.xRange = glm::vec2(b.min.x - x, b.max.x - x);
            p.zRange = glm::vec2(b.min.z - z, b.max.z - z);
            continue;
        }
        p.known = false;  // read every frame while near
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
