// Named calls and routines of the engine.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/util/Log.h"

namespace zv {
namespace {
// Slack for clock comparisons, so rounding does not hold a call back a frame: one due at 2.0 runs
// when the clock reads 1.999995.
constexpr double kTimeEps = 1e-5;
}

// ---------------------------------------------------------------- named calls

namespace {
// Heap order: the entry due first (then scheduled first) on top.
struct LaterInvoke {
    // The std heap functions keep the greatest element in front, so this answers whether a is
    // later than b; at equal times, seq 4 runs before seq 7.
    template <class E>
    bool operator()(const E* a, const E* b) const {
        return a->due != b->due ? a->due > b->due : a->seq > b->seq;
    }
};
}  // namespace

std::string_view Engine::InternInvokeName(std::string_view name) {
    auto it = invokeNames_.find(name);
    if (it == invokeNames_.end()) it = invokeNames_.emplace(name).first;
    return *it;
}

void Engine::ScheduleInvoke(Component* owner, std::string_view name, float delay, float rate, bool repeat,
                            std::function<void()> fn) {
    if (!owner || owner->IsDestroyed() || !fn) return;
    // The negated test catches NaN too. A rate of zero or less would never move due forward, so
    // the call would run on every pass.
    if (repeat && !(rate > 0.0f)) {
        ZV_WARN("engine", "InvokeRepeating \"%.*s\" with rate %g: called once", static_cast<int>(name.size()),
                name.data(), rate);
        repeat = false;
    }
    InvokeEntry* e;
    if (!invokeFree_.empty()) {
        e = invokeFree_.back();
        invokeFree_.pop_back();
    } else {
        invokeStore_.push_back(std::make_unique<InvokeEntry>());
        e = invokeStore_.back().get();
    }
    // The handle tells whether the owner still lives; the raw pointer is for comparing only and
    // still matches after the handle reads empty.
    e->owner = Ref<Component>(owner);
    e->ownerPtr = owner;
    e->name = InternInvokeName(name);
    e->due = time.time + std::max(0.0f, delay);
    e->rate = rate;
    e->repeat = repeat;
    e->cancelled = false;
    e->seq = ++invokeSeq_;
    e->fn = std::move(fn);
    invokeHeap_.push_back(e);
    std::push_heap(invokeHeap_.begin(), invokeHeap_.end(), LaterInvoke{});
}

// invokeStore_ keeps owning the entry. It may still stand in dueScratch_, where the cancelled flag
// makes scans pass over it.
void Engine::RecycleInvoke(InvokeEntry* e) {
    e->fn = nullptr;  // releases what the call captured
    e->owner.Reset();
    e->ownerPtr = nullptr;
    e->cancelled = true;
    invokeFree_.push_back(e);
}

// A null name matches every call of the owner. Heap entries are only marked, since taking one out
// of the middle would break the order; they leave when due or in a purge.
void Engine::CancelInvokes(const Component* owner, const std::string_view* name) {
    for (InvokeEntry* e : invokeHeap_)
        if (!e->cancelled && e->ownerPtr == owner && (!name || e->name == *name)) {
            e->cancelled = true;
            ++cancelledInHeap_;
        }
    for (InvokeEntry* e : dueScratch_)  // calls of this frame not run yet
        if (!e->cancelled && e->ownerPtr == owner && (!name || e->name == *name)) e->cancelled = true;
    // 65 cancelled of 129 entries trigger a purge, 65 of 130 do not. It must follow the loops, as
    // it resizes the heap.
    if (cancelledInHeap_ > 64 && cancelledInHeap_ * 2 > invokeHeap_.size()) PurgeCancelledInvokes();
}

void Engine::PurgeCancelledInvokes() {
    size_t w = 0;
    for (InvokeEntry* e : invokeHeap_) {
        if (e->cancelled)
            RecycleInvoke(e);
        else
            invokeHeap_[w++] = e;
    }
    invokeHeap_.resize(w);
    // Closing the gaps upset the heap order, so it is rebuilt before the next push or pop.
    std::make_heap(invokeHeap_.begin(), invokeHeap_.end(), LaterInvoke{});
    cancelledInHeap_ = 0;
}

bool Engine::HasInvoke(const Component* owner, const std::string_view* name) const {
    for (const InvokeEntry* e : invokeHeap_)
        if (!e->cancelled && e->ownerPtr == owner && e->owner && (!name || e->name == *name)) return true;
    for (const InvokeEntry* e : dueScratch_)
        if (!e->cancelled && e->repeat && e->ownerPtr == owner && e->owner && (!name || e->name == *name))
            return true;
    return false;
}

size_t Engine::PendingInvokeCount() const {
    size_t n = 0;
    for (const InvokeEntry* e : invokeHeap_)
        if (!e->cancelled && e->owner) ++n;
    return n;
}

void Engine::ProcessInvokes() {
    const double now = time.time + kTimeEps;
    // Take every call due now off the heap first: calls scheduled while these run wait for a later pass.
    dueScratch_.clear();
    while (!invokeHeap_.empty() && invokeHeap_.front()->due <= now) {
        std::pop_heap(invokeHeap_.begin(), invokeHeap_.end(), LaterInvoke{});
        InvokeEntry* e = invokeHeap_.back();
        invokeHeap_.pop_back();
        if (e->cancelled) {
            if (cancelledInHeap_ > 0) --cancelledInHeap_;
            RecycleInvoke(e);
            continue;
        }
        dueScratch_.push_back(e);
    }
    for (size_t i = 0; i < dueScratch_.size(); ++i) {
        InvokeEntry* e = dueScratch_[i];
        if (!e->cancelled && e->owner) {
            // Stepped from the old due time, not from now, so lateness does not add up. With rate
            // 0.5, a call due at 2.0 but run at 3.2 is next due at 2.5 and catches up one call per
            // pass.
            if (e->repeat) e->due += e->rate;
            e->fn();
        }
        // Tested again because the call may have cancelled its own entry or destroyed the owner.
        if (e->repeat && !e->cancelled && e->owner) {
            invokeHeap_.push_back(e);
            std::push_heap(invokeHeap_.begin(), invokeHeap_.end(), LaterInvoke{});
        } else {
            RecycleInvoke(e);
        }
    }
    dueScratch_.clear();
}

// ---------------------------------------------------------------- routines

void Routine::promise_type::unhandled_exception() {
    ZV_ERROR("engine", "a routine threw; it is stopped");
}

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
    if (!routine.Valid()) return 0;
    if (!owner || owner->IsDestroyed() || !owner->gameObject().activeInHierarchy()) {
        ZV_WARN("engine", "routine not started: its object \"%s\" is inactive",
                owner ? owner->gameObject().name.c_str() : "?");
        return 0;
    }
    Routine::Handle h = routine.Release();
    RoutineId id = nextRoutineId_++;
    // Started inside a frame: its next step is next frame. Started between frames: the coming one.
    routines_.push_back({Ref<Component>(owner), owner, id, h, inStep_ ? time.frameCount : -1, false});
    // The entry is already listed, so the routine can be stopped during its first step. That step
    // may also start others and grow the list, hence the search by id instead of a kept reference.
    h.resume();  // runs to its first wait now
    for (auto it = routines_.rbegin(); it != routines_.rend(); ++it) {
        if (it->id != id) continue;
        if (h.done())
            it->dead = true;
        else if (!it->dead)
            ArmWait(h);
        break;
    }
    return id;
}

// Id 0 stops all of the owner's routines. They are only marked, because a routine may stop itself
// and a running coroutine must not be destroyed.
void Engine::StopRoutines(const Component* owner, RoutineId id) {
    for (auto& r : routines_)
        if (r.ownerPtr == owner && (id == 0 || r.id == id)) r.dead = true;
}

// Sets the deadline of the innermost routine, the one actually waiting. The armed flag keeps a
// second call from pushing that deadline back.
void Engine::ArmWait(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    RoutineWait& w = h.promise().wait;
    if (w.armed) return;
    w.armed = true;
    if (w.kind == RoutineWait::Kind::ScaledTime) w.until = time.time + w.seconds;
    if (w.kind == RoutineWait::Kind::RealTime) w.until = time.unscaledTime + w.seconds;
}

bool Engine::WaitDone(RoutineWait& w) const {
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::ScaledTime:
            return time.time + kTimeEps >= w.until;
        case RoutineWait::Kind::RealTime:
            return time.unscaledTime + kTimeEps >= w.until;
        case RoutineWait::Kind::Until:
            return !w.predicate || w.predicate();
    }
    return true;
}

// Returns true once h has finished. The innermost child is tried first, and when it ends its
// parent resumes in the same tick.
bool Engine::TickRoutine(Routine::Handle h) {
    auto& p = h.promise();
    if (p.child) {
        if (!TickRoutine(p.child)) return false;
        p.child.destroy();
        // Cleared before the resume, which may set a new child; a stale handle here would be
        // destroyed twice.
        p.child = {};
    } else if (!WaitDone(p.wait)) {
        return false;
    }
    h.resume();
    if (h.done()) return true;
    ArmWait(h);
    return false;
}

void Engine::ProcessRoutines() {
    // Fixed count: routines started during the pass are appended and not stepped in it.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (routines_[i].dead) continue;
        Component* owner = routines_[i].owner.Get();
        // An inactive owner ends the routine for good; it does not pause it.
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            routines_[i].dead = true;
            continue;
        }
        if (routines_[i].lastFrame == time.frameCount) continue;  // started this frame: it already ran
        routines_[i].lastFrame = time.frameCount;
        Routine::Handle h = routines_[i].handle;
        bool done = TickRoutine(h);
        if (done) routines_[i].dead = true;  // re-index: the list may have grown
    }
    SweepRoutines();
}

void Engine::DestroyChain(Routine::Handle h) {
    if (!h) return;
    if (h.promise().child) DestroyChain(h.promise().child);
    h.destroy();
}

// Destroys the frames of dead entries and closes the gaps in order. Must run outside any routine's
// step, or a routine could lose the frame it is running in.
void Engine::SweepRoutines() {
    size_t w = 0;
    for (size_t r = 0; r < routines_.size(); ++r) {
        if (routines_[r].dead) {
            DestroyChain(routines_[r].handle);
        } else {
            if (w != r) routines_[w] = routines_[r];
            ++w;
        }
    }
    routines_.resize(w);
}

}  // namespace zv
