// The fixed step: integration, pushing dynamic bodies out of what they meet, triggers, and the events.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Log.h"

namespace zv {
namespace {

constexpr float kEps = 1e-5f;
constexpr float kTouchSlack = 1e-3f;  // world units of start overlap still read as touching
constexpr float kInf = std::numeric_limits<float>::infinity();
using Shape = PhysicsWorld::Shape;

// Top of a ramp at depth z.
float RampHeight(const Shape& s, float z) {
    float len = s.box.max.z - s.box.min.z;
    if (len <= 0.0f) return s.box.max.y;
    float f = s.rise > 0 ? (z - s.box.min.z) / len : (s.box.max.z - z) / len;
    f = std::clamp(f, 0.0f, 1.0f);
    return s.box.min.y + (s.box.max.y - s.box.min.y) * f;
}

// Highest top of the shape under the body's depth range.
float TopUnder(const Shape& s, const Bounds& b) {
    if (!s.ramp) return s.box.max.y;
    float z = s.rise > 0 ? std::min(b.max.z, s.box.max.z) : std::max(b.min.z, s.box.min.z);
    return RampHeight(s, z);
}

// True if the side of axis a given by sign (body's side) is a ramp's low edge, which has no face.
bool IsLowEdge(const Shape& s, int a, int sign) {
    return s.ramp && a == 2 && sign == -s.rise;
}

// How deep the body sits in the shape through the face of axis a on the body's side `sign`.
float PenetrationAlong(const Bounds& b, const Shape& s, int a, int sign) {
    if (sign > 0) return (a == 1 ? TopUnder(s, b) : s.box.max[a]) - b.min[a];
    return b.max[a] - s.box.min[a];
}

// Separation per axis (positive = gap) and the body's side on it.
void Separations(const Bounds& b, const Shape& s, float sep[3], int side[3]) {
    for (int a = 0; a < 3; ++a) {
        float pos = b.min[a] - (a == 1 ? TopUnder(s, b) : s.box.max[a]);
        float neg = s.box.min[a] - b.max[a];
        if (pos >= neg)
            sep[a] = pos, side[a] = 1;
        else
            sep[a] = neg, side[a] = -1;
    }
}

bool OverlapsOn(const float sep[3], int skipAxis) {
    for (int a = 0; a < 3; ++a)
        if (a != skipAxis && !(sep[a] < -kEps)) return false;
    return true;
}

// The face with the least penetration (the shape must overlap the body).
void LeastPenetration(const Bounds& b, const Shape& s, int& axis, int& sign) {
    float best = kInf;
    axis = 1, sign = 1;
    for (int a = 0; a < 3; ++a)
        for (int sg = 1; sg >= -1; sg -= 2) {
            if (IsLowEdge(s, a, sg)) continue;
            float p = PenetrationAlong(b, s, a, sg);
            if (p < best) best = p, axis = a, sign = sg;
        }
}

// Sweep of the shape moving by r (relative to the body, ending where it is now) against the body box.
// Returns the entry time in [0, 1] and the face, or false if it did not cross in from outside.
bool Sweep(const Bounds& body, const Bounds& end, const glm::vec3& r, float& toi, int& axis, int& sign) {
    Bounds start = end.Moved(-r);
    float tEnter = -kInf, tExit = kInf;
    axis = -1;
    for (int a = 0; a < 3; ++a) {
        float e, x;
        if (std::abs(r[a]) < 1e-9f) {
            if (!(start.max[a] > body.min[a] + kEps && start.min[a] < body.max[a] - kEps)) return false;
            e = -kInf, x = kInf;
        } else if (r[a] > 0.0f) {
            e = (body.min[a] - start.max[a]) / r[a];
            x = (body.max[a] - start.min[a]) / r[a];
        } else {
            e = (body.max[a] - start.min[a]) / r[a];
            x = (body.min[a] - start.max[a]) / r[a];
        }
        if (e > tEnter) tEnter = e, axis = a;
        tExit = std::min(tExit, x);
    }
    // Touching at the start counts (a wall that pushed the body last step keeps pushing it).
    const float touch = axis >= 0 ? kTouchSlack / std::max(std::abs(r[axis]), 1e-9f) : 0.0f;
    if (axis < 0 || !(tEnter < tExit) || tEnter < -touch || tEnter > 1.0f) return false;
    toi = std::max(tEnter, 0.0f);
    sign = r[axis] > 0.0f ? 1 : -1;  // moving up into the body means it lies below: the normal points up
    return true;
}

glm::vec3 FaceNormal(const Shape& s, int axis, int sign) {
    if (s.ramp && axis == 1 && sign > 0) {
        float len = s.box.max.z - s.box.min.z, h = s.box.max.y - s.box.min.y;
        return glm::normalize(glm::vec3(0.0f, len, -static_cast<float>(s.rise) * h));
    }
    glm::vec3 n(0.0f);
    n[axis] = static_cast<float>(sign);
    return n;
}

// Corners of the touching patch on the shape's face, then its centre (the point callers classify by).
int Patch(const Bounds& b, const Shape& s, int axis, int sign, glm::vec3* out) {
    int u = (axis + 1) % 3, w = (axis + 2) % 3;
    float u0 = std::max(b.min[u], s.box.min[u]), u1 = std::min(b.max[u], s.box.max[u]);
    float w0 = std::max(b.min[w], s.box.min[w]), w1 = std::min(b.max[w], s.box.max[w]);
    float face = sign > 0 ? (axis == 1 ? TopUnder(s, b) : s.box.max[axis]) : s.box.min[axis];
    const float us[5] = {u0, u1, u1, u0, (u0 + u1) * 0.5f};
    const float ws[5] = {w0, w0, w1, w1, (w0 + w1) * 0.5f};
    for (int i = 0; i < 5; ++i) {
        glm::vec3 p;
        p[axis] = face;
        p[u] = us[i];
        p[w] = ws[i];
        if (s.ramp && axis == 1 && sign > 0) p.y = RampHeight(s, p.z);
        out[i] = p;
    }
    return 5;
}

int DominantAxis(const glm::vec3& n, int& sign) {
    glm::vec3 a = glm::abs(n);
    int axis = a.y >= a.x && a.y >= a.z ? 1 : (a.x >= a.z ? 0 : 2);
    sign = n[axis] >= 0.0f ? 1 : -1;
    return axis;
}

bool TouchLess(unsigned a1, unsigned b1, unsigned a2, unsigned b2) {
    return a1 != a2 ? a1 < a2 : b1 < b2;
}

}  // namespace

const PhysicsWorld::Touch* PhysicsWorld::FindPrevious(unsigned a, unsigned b) const {
    auto it = std::lower_bound(previous_.begin(), previous_.end(), std::make_pair(a, b),
                               [](const Touch& t, const std::pair<unsigned, unsigned>& k) {
                                   return TouchLess(t.keyA, t.keyB, k.first, k.second);
                               });
    if (it != previous_.end() && it->keyA == a && it->keyB == b) return &*it;
    return nullptr;
}

void PhysicsWorld::Simulate(float dt) {
    if (!(dt >= 0.0f) || !std::isfinite(dt)) {
        ZV_WARN("physics", "step of %g seconds ignored; stepping 0 instead", static_cast<double>(dt));
        dt = 0.0f;
    }
    ++step_;
    RefreshGroups();
    touches_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i];
        if (b->isActiveAndEnabled()) StepBody(*b, dt);
    }
    DispatchEvents();
}

void PhysicsWorld::StepBody(Rigidbody& body, float dt) {
    const bool dynamic = !body.isKinematic();
    if (dynamic) body.everDynamic_ = true;
    body.angularVelocity = glm::vec3(0.0f);
    const bool awake = dynamic && !body.IsSleeping();
    if (!std::isfinite(body.velocity.x + body.velocity.y + body.velocity.z) ||
        !std::isfinite(body.pendingForce_.x + body.pendingForce_.y + body.pendingForce_.z) ||
        !std::isfinite(body.pendingAccel_.x + body.pendingAccel_.y + body.pendingAccel_.z)) {
        ZV_WARN("physics", "body \"%s\" had a non-finite velocity or force; it is stopped",
                body.gameObject().name.c_str());
        body.velocity = glm::vec3(0.0f);
        body.pendingForce_ = body.pendingAccel_ = glm::vec3(0.0f);
    }
    if (awake) {
        float m = body.mass > 1e-6f ? body.mass : 1e-6f;
        glm::vec3 accel = body.pendingForce_ / m + body.pendingAccel_;
        if (body.useGravity) accel += gravity;
        body.velocity += accel * dt;
    }
    body.pendingForce_ = glm::vec3(0.0f);
    body.pendingAccel_ = glm::vec3(0.0f);

    // A body that has only ever been kinematic (a track piece) pushes others but looks for nothing itself.
    if (!dynamic && !body.detectsContacts()) return;

    int gi = -1;
    if (auto it = groupOf_.find(&body.gameObject());
        it != groupOf_.end() && groups_[it->second].alive && groups_[it->second].body == &body)
        gi = it->second;
    // The body's colliders in order of creation, listed again only when some group's members changed.
    if (gi != ownGroup_ || membershipChanges_ != ownChanges_) {
        own_.clear();
        if (gi >= 0)
            for (int m : groups_[gi].members)
                if (proxies_[m].alive && proxies_[m].group == gi) own_.push_back(m);
        std::sort(own_.begin(), own_.end());
        own_.erase(std::unique(own_.begin(), own_.end()), own_.end());
        std::sort(own_.begin(), own_.end(),
                  [&](int a, int b) { return proxies_[a].serial < proxies_[b].serial; });
        ownGroup_ = gi;
        ownChanges_ = membershipChanges_;
    }

    // Carried down with a sinking surface it stood on (rising ones push it up by themselves).
    glm::vec3 delta = awake ? body.velocity * dt : glm::vec3(0.0f);
    if (dynamic && body.velocity.y <= 0.0f) {
        float carry = 0.0f;
        for (int m : own_) {
            unsigned s = proxies_[m].serial;
            auto it = std::lower_bound(previous_.begin(), previous_.end(), s,
                                       [](const Touch& t, unsigned k) { return t.keyA < k; });
            for (; it != previous_.end() && it->keyA == s; ++it) {
                if (it->trigger || it->normal.y < 0.7f) continue;
                Collider* other = it->b.Get();
                if (!other || other->world_ != this || other->proxy_ < 0) continue;
                int op = other->proxy_;
                if (proxies_[op].group < 0) continue;
                float dy = DisplacementOf(op).y;
                if (dy < carry) carry = dy;
            }
        }
        delta.y += carry;
    }
    Transform& tf = body.transform();
    const glm::vec3 start = tf.Position();
    if (dynamic && delta != glm::vec3(0.0f)) tf.SetPosition(start + delta);
    if (gi < 0) return;
    Group& g = groups_[gi];
    RefreshGroupMatrix(g, false);

    const bool seesTriggers = body.detectsContacts();
    candidates_.clear();
    for (int self : own_) {
        const Proxy& sp = proxies_[self];
        const Collider& sc = *sp.collider;
        Bounds end = TransformBounds(g.cur, sp.local);
        Bounds begin = end.Moved(-delta);
        Gather(begin, end, true, gi, scratch_);
        for (int other : scratch_) {
            const Proxy& op = proxies_[other];
            const Collider& oc = *op.collider;
            if (!LayersCollide(sc.layer(), oc.layer())) continue;
            Rigidbody* ob = groups_[op.group].body;
            const bool trigger = sc.isTrigger || oc.isTrigger;
            if (trigger) {
                if (!seesTriggers) continue;  // a pair seen from both bodies is merged by its key later
                Shape os = ShapeOf(other);
                glm::vec3 r = DisplacementOf(other) - delta;
                float sep[3];
                int side[3];
                Shape boxOnly = os;
                boxOnly.ramp = false;
                Separations(end, boxOnly, sep, side);
                float toi;
                int ax, sg;
                if (OverlapsOn(sep, -1) || Sweep(end, os.box, r, toi, ax, sg)) {
                    Touch t;
                    t.keyA = std::min(sp.serial, op.serial);
                    t.keyB = std::max(sp.serial, op.serial);
                    t.trigger = true;
                    t.a = Ref<Collider>(sp.serial < op.serial ? sp.collider : op.collider);
                    t.b = Ref<Collider>(sp.serial < op.serial ? op.collider : sp.collider);
                    touches_.push_back(t);
                }
                continue;
            }
            if (!dynamic || (ob && !ob->isKinematic())) continue;  // dynamic bodies do not push each other
            Candidate c;
            c.self = self;
            c.other = other;
            c.shape = ShapeOf(other);
            c.otherDelta = DisplacementOf(other);
            if (const Touch* prev = FindPrevious(sp.serial, op.serial)) {
                c.persist = true;
                c.prevNormal = prev->normal;
            }
            glm::vec3 r = c.otherDelta - delta;
            int ax, sg;
            float toi;
            if (Sweep(end, c.shape.box, r, toi, ax, sg)) {
                // A ramp met at its low edge lifts the body; so does a ledge no higher than a step.
                if (IsLowEdge(c.shape, ax, sg))
                    ax = 1, sg = 1;
                else if (ax != 1 && TopUnder(c.shape, end) - end.min.y <= stepHeight)
                    ax = 1, sg = 1;
                if (!(c.shape.ramp && ax == 1 && sg > 0 && TopUnder(c.shape, end) <= end.min.y)) {
                    c.swept = true;
                    c.toi = toi;
                    c.axis = ax;
                    c.sign = sg;
                }
            }
            candidates_.push_back(c);
        }
    }
    if (candidates_.empty()) {
        g.atStep = g.cur;
        g.atStepInv = g.inv;
        return;
    }
    // Resting touches first (so a floor holds the body before the next flush floor piece is met), then in
    // the order the motion met them.
    // An insertion sort: stable like the order it replaces, and free of the buffer a stable sort takes
    // from the heap (the list is short: the shapes near one body).
    auto before = [&](const Candidate& a, const Candidate& b) {
        if (a.persist != b.persist) return a.persist;
        if (a.toi != b.toi) return a.toi < b.toi;
        if (proxies_[a.self].serial != proxies_[b.self].serial)
            return proxies_[a.self].serial < proxies_[b.self].serial;
        return proxies_[a.other].serial < proxies_[b.other].serial;
    };
    for (size_t i = 1; i < candidates_.size(); ++i) {
        if (!before(candidates_[i], candidates_[i - 1])) continue;
        Candidate moving = candidates_[i];
        size_t j = i;
        for (; j > 0 && before(moving, candidates_[j - 1]); --j) candidates_[j] = candidates_[j - 1];
        candidates_[j] = moving;
    }

    glm::vec3 corr(0.0f);
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        for (Candidate& c : candidates_) {
            Bounds b = TransformBounds(g.cur, proxies_[c.self].local).Moved(corr);
            float sep[3];
            int side[3];
            Separations(b, c.shape, sep, side);
            const bool inside = OverlapsOn(sep, -1);
            int ax = c.axis, sg = c.sign;
            if (c.persist && c.shape.ramp && c.prevNormal.y > 0.5f && !c.resolved && sep[0] < -kEps &&
                sep[1] < contactOffset) {
                // Ran off the ramp's high end during the step: the body leaves it at the top.
                glm::vec3 r = c.otherDelta - delta;
                bool past = c.shape.rise > 0 ? b.min.z >= c.shape.box.max.z : b.max.z <= c.shape.box.min.z;
                bool wasOn = b.max.z + r.z > c.shape.box.min.z && b.min.z + r.z < c.shape.box.max.z;
                if (past && wasOn && b.min.y < c.shape.box.max.y) {
                    corr.y += c.shape.box.max.y - b.min.y;
                    c.axis = 1, c.sign = 1, c.resolved = true, moved = true;
                    continue;
                }
            }
            if (c.swept && !c.resolved) {
                if (!OverlapsOn(sep, ax)) continue;  // slid past on another axis
            } else {
                if (!inside) continue;
                if (ax < 0 && c.persist) ax = DominantAxis(c.prevNormal, sg);
                if (ax < 0 || IsLowEdge(c.shape, ax, sg) || PenetrationAlong(b, c.shape, ax, sg) <= 0.0f)
                    LeastPenetration(b, c.shape, ax, sg);
            }
            float pen = PenetrationAlong(b, c.shape, ax, sg);
            if (pen <= 0.0f) continue;
            corr[ax] += static_cast<float>(sg) * pen;
            c.axis = ax;
            c.sign = sg;
            c.resolved = true;
            moved = true;
        }
        if (!moved) break;
    }
    if (corr != glm::vec3(0.0f)) {
        tf.SetPosition(tf.Position() + corr);
        RefreshGroupMatrix(g, false);
    }
    g.atStep = g.cur;
    g.atStepInv = g.inv;

    // Touches at the final place; velocity into a touched face is removed.
    for (Candidate& c : candidates_) {
        const Proxy& sp = proxies_[c.self];
        Bounds b = TransformBounds(g.cur, sp.local);
        float sep[3];
        int side[3];
        Separations(b, c.shape, sep, side);
        int ax = c.axis, sg = c.sign;
        if (!c.resolved) {
            // Not pushed: touching if the gap on one axis is within the offset and the others overlap.
            ax = -1;
            float best = -kInf;
            for (int a = 0; a < 3; ++a) {
                if (IsLowEdge(c.shape, a, side[a])) continue;
                if (sep[a] > best) best = sep[a], ax = a;
            }
            if (ax < 0 || best > contactOffset) continue;
            sg = side[ax];
        }
        if (!OverlapsOn(sep, ax) || sep[ax] > contactOffset) continue;
        Touch t;
        t.keyA = sp.serial;
        t.keyB = proxies_[c.other].serial;
        t.a = Ref<Collider>(sp.collider);
        t.b = Ref<Collider>(proxies_[c.other].collider);
        t.normal = FaceNormal(c.shape, ax, sg);
        t.pointCount = Patch(b, c.shape, ax, sg, t.points);
        t.relativeVelocity = body.velocity - (dt > 0.0f ? c.otherDelta / dt : glm::vec3(0.0f));
        // Velocity into the face the body was pushed through goes (a slope stops a fall, never slides).
        glm::vec3 pushDir(0.0f);
        pushDir[ax] = static_cast<float>(sg);
        float into = glm::dot(body.velocity, pushDir);
        if (into < 0.0f) body.velocity -= into * pushDir;
        if (!c.persist) body.WakeUp();
        touches_.push_back(t);
    }
}

void PhysicsWorld::DispatchEvents() {
    std::sort(touches_.begin(), touches_.end(),
              [](const Touch& x, const Touch& y) { return TouchLess(x.keyA, x.keyB, y.keyA, y.keyB); });
    touches_.erase(
        std::unique(touches_.begin(), touches_.end(),
                    [](const Touch& x, const Touch& y) { return x.keyA == y.keyA && x.keyB == y.keyB; }),
        touches_.end());
    // Exits first, then enters, each in key order. The lists are kept between steps so a warm step
    // takes nothing from the heap.
    std::vector<Event>& events = eventScratch_;
    std::vector<Event>& enters = enterScratch_;
    events.clear();
    enters.clear();
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < touches_.size()) {
        if (j == touches_.size() || (i < previous_.size() && TouchLess(previous_[i].keyA, previous_[i].keyB,
                                                                       touches_[j].keyA, touches_[j].keyB))) {
            events.push_back({&previous_[i++], false});
        } else if (i == previous_.size() ||
                   TouchLess(touches_[j].keyA, touches_[j].keyB, previous_[i].keyA, previous_[i].keyB)) {
            enters.push_back({&touches_[j++], true});
        } else {
            ++i, ++j;
        }
    }
    events.insert(events.end(), enters.begin(), enters.end());
    if (events.empty()) {
        previous_.swap(touches_);
        return;
    }
    // Copy what the callbacks need: they may add and remove colliders.
    std::vector<Touch>& data = dataScratch_;
    std::vector<char>& enterFlags = enterFlagScratch_;
    data.clear();
    enterFlags.clear();
    for (const Event& e : events) data.push_back(*e.touch), enterFlags.push_back(e.enter);
    previous_.swap(touches_);

    auto targets = [](Collider* c, std::vector<Ref<Component>>& out) {
        out.clear();
        GameObject* own = &c->gameObject();
        Rigidbody* rb = c->attachedRigidbody();
        GameObject* objs[2] = {own, rb && &rb->gameObject() != own ? &rb->gameObject() : nullptr};
        for (GameObject* o : objs) {
            if (!o) continue;
            for (const auto& comp : o->Components())
                if (comp->isActiveAndEnabled()) out.push_back(Ref<Component>(comp.get()));
        }
    };
    std::vector<Ref<Component>>& calls = callScratch_;
    for (size_t k = 0; k < data.size(); ++k) {
        const Touch& t = data[k];
        const bool enter = enterFlags[k];
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? t.a.Get() : t.b.Get();
            Collider* other = side == 0 ? t.b.Get() : t.a.Get();
            if (!self || !other) break;  // one of them was destroyed: nobody can be told about it
            targets(self, calls);
            if (t.trigger) {
                for (Ref<Component>& r : calls) {
                    Component* comp = r.Get();
                    Collider* o = side == 0 ? t.b.Get() : t.a.Get();
                    if (!comp || !o || !comp->isActiveAndEnabled()) continue;
                    if (enter)
                        comp->OnTriggerEnter(*o);
                    else
                        comp->OnTriggerExit(*o);
                }
                continue;
            }
            Collision& col = collisionScratch_;
            col.contacts.clear();
            col.collider = other;
            col.gameObject = &other->gameObject();
            const float flip = side == 0 ? 1.0f : -1.0f;
            col.relativeVelocity = t.relativeVelocity * flip;
            if (enter)
                for (int p = 0; p < t.pointCount; ++p) col.contacts.push_back({t.points[p], t.normal * flip});
            for (Ref<Component>& r : calls) {
                Component* comp = r.Get();
                if (!comp || !comp->isActiveAndEnabled() || !col.collider || col.collider->IsDestroyed())
                    continue;
                if (enter)
                    comp->OnCollisionEnter(col);
                else
                    comp->OnCollisionExit(col);
            }
        }
    }
}

}  // namespace zv
