// Registration, the grouped broad phase, and bringing moved colliders up to date.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/physics/AffineInverse.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Log.h"

namespace zv {
namespace {
// A member longer than this along its group's main axis (local units) is tested on its own rather than
// through the sorted list (ground pieces), so the sorted search window stays short.
constexpr float kBigExtent = 12.0f;
}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {}

PhysicsWorld::~PhysicsWorld() {
    for (Proxy& p : proxies_)
        if (p.alive && p.collider) {
            p.collider->world_ = nullptr;
            p.collider->proxy_ = -1;
        }
    for (Rigidbody* b : bodies_) {
        b->world_ = nullptr;
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        ZV_WARN("physics", "IgnoreLayerCollision: layer out of range (%d, %d)", a, b);
        return;
    }
    if (ignore) {
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (ignore_[a] >> b) & 1u;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->world_ == this && c->proxy_ >= 0) return;
    int idx;
    if (!freeProxies_.empty()) {
        idx = freeProxies_.back();
        freeProxies_.pop_back();
    } else {
        idx = static_cast<int>(proxies_.size());
        proxies_.emplace_back();
        // A query can list every collider: its list gets that room while the table grows (at loading).
        scratch_.reserve(proxies_.capacity());
    }
    Proxy& p = proxies_[idx];
    p = Proxy{};
    p.collider = c;
    p.tf = &c->transform();
    p.alive = true;
    p.serial = nextSerial_++;
    c->proxy_ = idx;
    c->world_ = this;
    ++liveProxies_;
    AttachToGroup(idx);
    RemeasureProxy(idx);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->world_ != this || c->proxy_ < 0) return;
    int idx = c->proxy_;
    DetachFromGroup(idx);
    Proxy& p = proxies_[idx];
    p.alive = false;
    p.collider = nullptr;
    p.tf = nullptr;
    pendingFree_.push_back(idx);  // reused only after the groups drop it
    c->proxy_ = -1;
    c->world_ = nullptr;
    --liveProxies_;
}

void PhysicsWorld::MarkColliderChanged(Collider* c) {
    if (c->world_ == this && c->proxy_ >= 0) {
        proxies_[c->proxy_].stale = true;
        RemeasureProxy(c->proxy_);
    }
}

void PhysicsWorld::AddBody(Rigidbody* b) {
    if (b->world_ == this) return;
    b->world_ = this;
    b->serial_ = nextSerial_++;
    bodies_.push_back(b);
    regroupUnder_.push_back(Ref<GameObject>(&b->gameObject()));
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    if (b->world_ != this) return;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
    b->world_ = nullptr;
    for (Group& g : groups_)
        if (g.body == b) g.body = nullptr;
    regroupUnder_.push_back(Ref<GameObject>(&b->gameObject()));
}

// ---------------------------------------------------------------- groups

GameObject* PhysicsWorld::FindAnchor(Collider* c, Rigidbody** body) const {
    // The nearest body; without one, the child of the scene root the collider sits under (a track piece
    // in a pool), or the root itself for colliders on a root or its direct children.
    GameObject* top = &c->gameObject();
    GameObject* belowTop = nullptr;
    for (GameObject* o = top; o; o = o->Parent()) {
        belowTop = top != o ? top : nullptr;
        top = o;
        for (const auto& comp : o->Components()) {
            if (comp->IsDestroyed()) continue;
            if (auto* rb = ComponentCast<Rigidbody>(comp.get()); rb && rb->world_ == this) {
                *body = rb;
                return o;
            }
        }
    }
    *body = nullptr;
    if (belowTop && belowTop != &c->gameObject()) return belowTop;
    return top;
}

void PhysicsWorld::AttachToGroup(int idx) {
    Proxy& p = proxies_[idx];
    Rigidbody* body = nullptr;
    GameObject* anchor = FindAnchor(p.collider, &body);
    int gi;
    auto it = groupOf_.find(anchor);
    if (it != groupOf_.end() && groups_[it->second].alive && groups_[it->second].anchorRef.Get() == anchor) {
        gi = it->second;
    } else {
        if (!freeGroups_.empty()) {
            gi = freeGroups_.back();
            freeGroups_.pop_back();
        } else {
            gi = static_cast<int>(groups_.size());
            groups_.emplace_back();
        }
        Group& g = groups_[gi];
        for (int m : g.members)
            if (proxies_[m].listedIn == gi) proxies_[m].listedIn = -1;
        // A fresh group in a recycled slot keeps the slot's list buffers, so a track piece shown again
        // takes nothing from the heap.
        Group fresh;
        for (auto lists : {&Group::members, &Group::small, &Group::big, &Group::scanProxy}) {
            (g.*lists).clear();
            (fresh.*lists).swap(g.*lists);
        }
        g.sortedMin.clear(), fresh.sortedMin.swap(g.sortedMin);
        g.scanTf.clear(), fresh.scanTf.swap(g.scanTf);
        g.scanKey.clear(), fresh.scanKey.swap(g.scanKey);
        g = std::move(fresh);
        ReserveLists(g);
        g.anchor = anchor;
        g.anchorRef = Ref<GameObject>(anchor);
        SetGroupAlive(gi, true);
        RefreshGroupMatrix(g, false);  // no previous pose yet: the first step does not sweep it
        SetGroupOf(anchor, gi);
    }
    Group& g = groups_[gi];
    ++membershipChanges_;
    g.body = body;
    if (p.listedIn != gi) {  // left and came back before a rebuild: still listed
        g.members.push_back(idx);
        p.listedIn = gi;
    }
    g.dirty = true;
    g.membersChanged = true;
    p.group = gi;
    p.stale = true;
}

void PhysicsWorld::SetGroupAlive(int gi, bool alive) {
    Group& g = groups_[gi];
    if (g.alive == alive) return;
    g.alive = alive;
    ++liveChanges_;
    auto at = std::lower_bound(liveGroups_.begin(), liveGroups_.end(), gi);
    if (alive)
        liveGroups_.insert(at, gi);
    else if (at != liveGroups_.end() && *at == gi)
        liveGroups_.erase(at);
}

void PhysicsWorld::FindNextLiveGroup(LiveCursor& c) const {
    c.at = static_cast<size_t>(std::upper_bound(liveGroups_.begin(), liveGroups_.end(), c.gi) -
                               liveGroups_.begin());
    c.changes = liveChanges_;
    c.gi = c.at < liveGroups_.size() ? liveGroups_[c.at] : -1;
}

void PhysicsWorld::ReserveLists(Group& g) const {
    // reserve() does nothing to a list that has the room already.
    g.members.reserve(listReserve_);
    g.small.reserve(listReserve_);
    g.sortedMin.reserve(listReserve_);
    g.big.reserve(listReserve_);
    g.scanTf.reserve(listReserve_);
    g.scanKey.reserve(listReserve_);
    g.scanProxy.reserve(listReserve_);
}

void PhysicsWorld::SetGroupOf(const GameObject* anchor, int gi) {
    if (auto it = groupOf_.find(anchor); it != groupOf_.end()) {
        it->second = gi;
        return;
    }
    if (spareGroupNodes_.empty()) {
        groupOf_.emplace(anchor, gi);
        return;
    }
    auto node = std::move(spareGroupNodes_.back());
    spareGroupNodes_.pop_back();
    node.key() = anchor;
    node.mapped() = gi;
    groupOf_.insert(std::move(node));
}

void PhysicsWorld::ForgetGroupOf(const GameObject* anchor, int gi) {
    auto it = groupOf_.find(anchor);
    if (it == groupOf_.end() || it->second != gi) return;
    spareGroupNodes_.push_back(groupOf_.extract(it));  // its node serves the next group
}

void PhysicsWorld::DetachFromGroup(int idx) {
    Proxy& p = proxies_[idx];
    ++membershipChanges_;
    if (p.group >= 0) {  // the member list drops it at the next rebuild
        groups_[p.group].dirty = true;
        groups_[p.group].membersChanged = true;
    }
    p.group = -1;
}

void PhysicsWorld::SetGroupMatrix(Group& g, const glm::mat4& m) {
    // A piece that only slid keeps the inverse of its turn and scale.
    if (!g.inverted || !SameLinearPart(m, g.cur) || !SlideInverse(g.inv, m)) g.inv = glm::affineInverse(m);
    g.cur = m;
    g.inverted = true;
}

void PhysicsWorld::RefreshGroupMatrix(Group& g, bool newStep) {
    const Transform& t = g.anchor->transform;
    if (newStep) {
        const glm::mat4& now = t.LocalToWorld();
        if (!g.hasPrev || t.Version() != g.anchorVersion || now != g.cur) SetGroupMatrix(g, now);
        g.prev = g.hasPrev ? g.atStep : g.cur;
        g.prevInv = g.hasPrev ? g.atStepInv : g.inv;
        g.atStep = g.cur;
        g.atStepInv = g.inv;
        g.hasPrev = true;
    } else if (!g.hasPrev || t.Version() != g.anchorVersion) {
        SetGroupMatrix(g, t.LocalToWorld());
    }
    g.anchorVersion = t.Version();
}

void PhysicsWorld::RemeasureProxy(int idx) {
    Proxy& p = proxies_[idx];
    if (!p.alive || p.group < 0) return;
    Group& g = groups_[p.group];
    RefreshGroupMatrix(g, false);
    glm::mat4 rel = g.inv * p.tf->LocalToWorld();
    Bounds local = TransformBounds(rel, Bounds::FromCenterSize(p.collider->center(), p.collider->size()));
    if (p.movedStep != step_) p.prevLocalCenter = p.measured ? p.local.center() : local.center();
    p.measured = true;
    p.movedStep = step_;
    p.local = local;
    glm::vec3 dir = glm::mat3(rel) * glm::vec3(0, 0, 1);
    float len = glm::length(dir);
    p.rampDir = len > 0.0f ? dir / len : glm::vec3(0, 0, 1);
    p.key = p.tf->StampBelow(&g.anchor->transform);
    if (p.scanSlot >= 0 && p.scanSlot < static_cast<int>(g.scanProxy.size()) &&
        g.scanProxy[p.scanSlot] == idx)
        g.scanKey[p.scanSlot] = p.key;
    p.stale = false;
    float moved = glm::length(local.center() - p.prevLocalCenter);
    if (moved > teleportDistance) {
        p.prevLocalCenter = local.center();  // a jump, not a motion: nothing is swept
        moved = 0.0f;
    }
    g.maxLocalMove = std::max(g.maxLocalMove, moved);
    g.dirty = true;
}

void PhysicsWorld::RebuildGroup(Group& g) {
    const int gi = static_cast<int>(&g - groups_.data());
    // Every group's lists get the room of the longest member list so far (members that left stay listed
    // until here): a slot that served small groups does not grow step by step when a bigger piece comes.
    if (g.members.size() > listReserve_) listReserve_ = std::bit_ceil(g.members.size());
    ReserveLists(g);
    if (g.membersChanged) {
        // Drop members that left, and duplicates of members that left and came back.
        size_t w = 0;
        for (int m : g.members) {
            Proxy& p = proxies_[m];
            if (p.alive && p.group == gi)
                g.members[w++] = m;
            else if (p.listedIn == gi)
                p.listedIn = -1;
        }
        g.members.resize(w);
        std::sort(g.members.begin(), g.members.end());
        g.members.erase(std::unique(g.members.begin(), g.members.end()), g.members.end());
    }
    // Main axis: the longest side of the group.
    Bounds lb{glm::vec3(0.0f), glm::vec3(0.0f)};
    for (size_t k = 0; k < g.members.size(); ++k) {
        if (k == 0)
            lb = proxies_[g.members[k]].local;
        else
            lb.Encapsulate(proxies_[g.members[k]].local);
    }
    g.localBounds = lb;
    glm::vec3 ext = lb.size();
    const int axis = ext.z >= ext.x && ext.z >= ext.y ? 2 : (ext.x >= ext.y ? 0 : 1);
    auto less = [&](int a, int b) {
        float x = proxies_[a].local.min[axis], y = proxies_[b].local.min[axis];
        return x != y ? x < y : proxies_[a].serial < proxies_[b].serial;
    };
    if (g.membersChanged || axis != g.axis) {
        std::sort(g.members.begin(), g.members.end(), less);
    } else {
        // Only moves since the last sort: the list is nearly in order.
        for (size_t i = 1; i < g.members.size(); ++i)
            for (size_t j = i; j > 0 && less(g.members[j], g.members[j - 1]); --j)
                std::swap(g.members[j], g.members[j - 1]);
    }
    g.axis = axis;
    g.small.clear();
    g.sortedMin.clear();
    g.big.clear();
    g.maxSmall = 0.0f;
    g.scanTf.clear();
    g.scanKey.clear();
    g.scanProxy.clear();
    for (int m : g.members) {
        Proxy& p = proxies_[m];
        float e = p.local.max[axis] - p.local.min[axis];
        if (e > kBigExtent) {
            g.big.push_back(m);
        } else {
            g.maxSmall = std::max(g.maxSmall, e);
            g.small.push_back(m);
            g.sortedMin.push_back(p.local.min[axis]);
        }
        p.scanSlot = static_cast<int>(g.scanProxy.size());
        g.scanTf.push_back(p.tf);
        g.scanKey.push_back(p.key);
        g.scanProxy.push_back(m);
    }
    g.dirty = false;
    g.membersChanged = false;
}

void PhysicsWorld::CollectShownColliders(const GameObject& o, std::vector<Collider*>& out) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.Components())
        if (!c->IsDestroyed())
            if (auto* collider = ComponentCast<Collider>(c.get())) out.push_back(collider);
    for (size_t i = 0; i < o.ChildCount(); ++i) CollectShownColliders(*o.Child(i), out);
}

void PhysicsWorld::RefreshGroups() {
    // Colliders under a body that came or went belong to another group now.
    for (Ref<GameObject>& r : regroupUnder_) {
        GameObject* o = r.Get();
        if (!o) continue;  // destroyed with its colliders
        // Only shown objects hold colliders in the world (hiding one takes its colliders out), so hidden
        // branches of a piece (alternatives, pick-ups not yet shown) are not walked.
        regroupScratch_.clear();
        CollectShownColliders(*o, regroupScratch_);
        for (Collider* c : regroupScratch_) {
            if (c->world_ != this || c->proxy_ < 0) continue;
            DetachFromGroup(c->proxy_);
            AttachToGroup(c->proxy_);
        }
    }
    regroupUnder_.clear();
    // Groups whose top object is gone: their surviving members (moved elsewhere) find a new group.
    for (LiveCursor c = FirstLiveGroup(); c.gi >= 0; NextLiveGroup(c)) {
        const int gi = c.gi;
        Group& g = groups_[gi];
        GameObject* a = g.anchorRef.Get();
        if (a == g.anchor && !a->IsDestroyed()) continue;
        SetGroupAlive(gi, false);
        ForgetGroupOf(g.anchor, static_cast<int>(gi));
        std::vector<int>& orphans = orphanScratch_;
        orphans.clear();
        for (int m : g.members) {
            if (proxies_[m].alive && proxies_[m].group == static_cast<int>(gi)) orphans.push_back(m);
            if (proxies_[m].listedIn == gi) proxies_[m].listedIn = -1;
        }
        g.members.clear();
        freeGroups_.push_back(static_cast<int>(gi));
        for (int m : orphans) {
            proxies_[m].group = -1;
            AttachToGroup(m);
        }
    }
    // Members that moved inside their group (or were re-parented) are measured again.
    for (LiveCursor c = FirstLiveGroup(); c.gi >= 0; NextLiveGroup(c)) {
        const int gi = c.gi;
        Group& g = groups_[gi];
        RefreshGroupMatrix(g, true);
        if (glm::length(glm::vec3(g.cur[3]) - glm::vec3(g.prev[3])) > teleportDistance) {
            g.prev = g.cur;  // placed somewhere else (a recycled track piece): not swept
            g.prevInv = g.inv;
        }
        g.maxLocalMove = 0.0f;
        const auto anchor = g.anchor;
        const Transform* top = &anchor->transform;
        const bool packed = !g.dirty;  // the packed arrays list exactly the members while nothing changed
        // Nothing below the top changed since the last check: no member moved inside the group.
        if (packed && top->SubtreeStamp() == g.scannedBelow) continue;
        g.scannedBelow = top->SubtreeStamp();
        const size_t count = packed ? g.scanTf.size() : g.members.size();
        // Regrouping a member below may add a group and move groups_: index it again rather than hold g.
        for (size_t k = 0; k < count; ++k) {
            Group& cur = groups_[gi];
            if (!packed && k >= cur.members.size()) break;
            if (packed && cur.scanTf[k]->StampBelow(top) == cur.scanKey[k]) continue;
            int m = packed ? cur.scanProxy[k] : cur.members[k];
            Proxy& p = proxies_[m];
            if (!p.alive || p.group != static_cast<int>(gi)) continue;
            if (!p.stale && p.tf->StampBelow(top) == p.key) continue;
            Rigidbody* body = nullptr;
            if (FindAnchor(p.collider, &body) != anchor) {
                DetachFromGroup(m);
                AttachToGroup(m);  // measured below when its group comes up, or right now if earlier
                if (p.group < static_cast<int>(gi)) {
                    RefreshGroupMatrix(groups_[p.group], false);
                    RemeasureProxy(m);
                }
                continue;
            }
            RemeasureProxy(m);
        }
    }
    for (LiveCursor c = FirstLiveGroup(); c.gi >= 0; NextLiveGroup(c)) {
        const int gi = c.gi;
        Group& g = groups_[gi];
        if (g.dirty) RebuildGroup(g);
        if (g.members.empty()) {
            SetGroupAlive(gi, false);
            ForgetGroupOf(g.anchor, gi);
            freeGroups_.push_back(gi);
            continue;
        }
        g.worldBounds = TransformBounds(g.cur, g.localBounds);
        g.sweptBounds = g.worldBounds;
        g.sweptBounds.Encapsulate(TransformBounds(g.prev, g.localBounds));
        g.sweptBounds = g.sweptBounds.Expanded(g.maxLocalMove + contactOffset);
    }
    // Proxy slots freed since the last step can be reused now that no group lists them.
    for (int i : pendingFree_) freeProxies_.push_back(i);
    pendingFree_.clear();
}

// ---------------------------------------------------------------- broad phase

void PhysicsWorld::Gather(const Bounds& start, const Bounds& end, bool swept, int skipGroup,
                          std::vector<int>& out) const {
    out.clear();
    Bounds q = start;
    q.Encapsulate(end);
    q = q.Expanded(contactOffset);
    bool anyDirty = false;
    for (const int gi : liveGroups_) {
        const Group& g = groups_[gi];
        if (gi == skipGroup) continue;
        if (!g.dirty && !q.Intersects(swept ? g.sweptBounds : g.worldBounds)) continue;
        Bounds lq = TransformBounds(g.inv, end);
        if (swept)
            lq.Encapsulate(TransformBounds(g.prevInv, start));
        else
            lq.Encapsulate(TransformBounds(g.inv, start));
        lq = lq.Expanded(contactOffset + (swept ? g.maxLocalMove : 0.0f));
        GatherInGroup(static_cast<int>(gi), lq, out);
        anyDirty = anyDirty || g.dirty;
    }
    // Groups come in a fixed order and members in their sorted order, so the result is deterministic; a
    // group changed since the last step may list a member twice.
    if (anyDirty) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
}

void PhysicsWorld::GatherInGroup(int gi, const Bounds& lq, std::vector<int>& out) const {
    const Group& g = groups_[gi];
    auto consider = [&](int m) {
        const Proxy& p = proxies_[m];
        if (p.alive && p.group == gi && p.local.Intersects(lq)) out.push_back(m);
    };
    if (g.dirty) {  // changed since the last step: not sorted yet
        for (int m : g.members) consider(m);
        return;
    }
    const int ax = g.axis;
    auto it = std::lower_bound(g.sortedMin.begin(), g.sortedMin.end(), lq.min[ax] - g.maxSmall);
    for (size_t k = static_cast<size_t>(it - g.sortedMin.begin()); k < g.sortedMin.size(); ++k) {
        if (g.sortedMin[k] > lq.max[ax]) break;
        consider(g.small[k]);
    }
    for (int m : g.big) consider(m);
}

void PhysicsWorld::SyncMatrices() const {
    auto* self = const_cast<PhysicsWorld*>(this);  // queries bring the groups' placement up to date
    // Nothing anywhere was placed anew since the last look: every group's matrices are still right (a group
    // made since took its matrices when it was made).
    if (Transform::PlacementChanges() == self->syncedPlacement_) return;
    self->syncedPlacement_ = Transform::PlacementChanges();
    for (const int gi : liveGroups_) {
        Group& g = self->groups_[gi];
        if (g.anchorRef.Get() == g.anchor) self->SyncGroup(g);
    }
}

void PhysicsWorld::SyncGroup(Group& g) {
    if (g.anchor->transform.Version() == g.anchorVersion) return;
    RefreshGroupMatrix(g, false);
    if (!g.dirty) g.worldBounds = TransformBounds(g.cur, g.localBounds);
}

PhysicsWorld::Shape PhysicsWorld::ShapeOf(int idx) const {
    const Proxy& p = proxies_[idx];
    const Group& g = groups_[p.group];
    Shape s;
    s.box = TransformBounds(g.cur, p.local);
    if (p.collider->shape() == ColliderShape::Ramp) {
        glm::vec3 d = glm::mat3(g.cur) * p.rampDir;
        float len = glm::length(d);
        if (len > 0.0f && std::abs(d.z) >= 0.7f * len) {
            s.ramp = true;
            s.rise = d.z > 0.0f ? 1 : -1;
        } else if (!warnedTurnedRamp_) {
            ZV_WARN("physics", "ramp \"%s\" does not slope along depth; it is treated as a box",
                    p.collider->gameObject().name.c_str());
            warnedTurnedRamp_ = true;
        }
    }
    return s;
}

glm::vec3 PhysicsWorld::DisplacementOf(int idx) const {
    const Proxy& p = proxies_[idx];
    const Group& g = groups_[p.group];
    glm::vec3 before = p.movedStep == step_ ? p.prevLocalCenter : p.local.center();
    return glm::vec3(g.cur * glm::vec4(p.local.center(), 1.0f)) - glm::vec3(g.prev * glm::vec4(before, 1.0f));
}

}  // namespace zv
