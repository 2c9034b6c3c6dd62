/*
 * Runs a state machine one Tick at a time: clip times advance, a finished blend hands over to its
 * target, the pose is applied, and then at most one transition is taken. Callbacks and queued
 * events come last, because they may replace states, disable the animator or destroy it. States
 * are referred to by index, and routes_ and conditionParams_ follow the order of transitions_, so
 * whatever adds states or transitions has to keep them in step. Events gather in firing_ until the
 * end of Tick.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimSystem.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"

namespace zv {

// ---------------------------------------------------------------- set-up

void Animator::AddState(AnimatorState state) {
    // The update callback is kept shared, so an update holds it alive (a callback may replace its own
    // state) without copying it.
    std::shared_ptr<const UpdateFn> update;
    if (state.onUpdate) update = std::make_shared<const UpdateFn>(std::move(state.onUpdate));
    state.onUpdate = nullptr;
    int i = IndexOf(state.name);
    if (i >= 0) {
        // Replaced in place, so the index held by current_, next_, defaultState_ and the routes
        // stays valid.
        states_[i] = std::move(state);
        updates_[i] = std::move(update);
        return;
    }
    states_.push_back(std::move(state));
    updates_.push_back(std::move(update));
    if (defaultState_ < 0) defaultState_ = 0;
    // A transition may have been added before its state, so a route end that was -1 can now
    // resolve; the parameter offsets don't change.
    for (size_t t = 0; t < transitions_.size(); ++t) routes_[t] = RouteOf(transitions_[t], routes_[t].params);
}

void Animator::AddTransition(AnimatorTransition transition) {
    if (IndexOf(transition.to) < 0)
        ZV_WARN("anim", "'%s': transition to unknown state \"%s\" (ignored until it exists)",
                owner_ ? gameObject().name.c_str() : "?", transition.to.c_str());
    // The offset is taken before this transition's conditions are appended. If the first
    // transition has two conditions, the second one's parameters start at 2.
    routes_.push_back(RouteOf(transition, conditionParams_.at.size()));
    for (const AnimatorCondition& c : transition.conditions) {
        auto it = params_.find(c.parameter);
        // Pointers into a std::map stay valid as other parameters are added; null marks a
        // parameter nobody has set yet.
        conditionParams_.at.push_back(it == params_.end() ? nullptr : &it->second);
    }
    transitions_.push_back(std::move(transition));
}

void Animator::SetDefaultState(const std::string& name) {
    int i = IndexOf(name);
    if (i < 0) {
        ZV_WARN("anim", "'%s': no state \"%s\" to make the default", gameObject().name.c_str(), name.c_str());
        return;
    }
    defaultState_ = i;
}

int Animator::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- parameters

Animator::Param& Animator::Parameter(const std::string& name, Param::Type type) {
    Param& p = params_[name];
    // The last setter decides the type, which matters to GetTrigger and to the clearing of
    // triggers in TakeTransitions.
    p.type = type;
    return p;
}

void Animator::SetTrigger(const std::string& name) {
    Parameter(name, Param::Type::Trigger).number = 1.0f;
}
void Animator::ResetTrigger(const std::string& name) {
    Parameter(name, Param::Type::Trigger).number = 0.0f;
}
void Animator::SetBool(const std::string& name, bool value) {
    Parameter(name, Param::Type::Bool).number = value ? 1.0f : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    Parameter(name, Param::Type::Int).number = static_cast<float>(value);
}
void Animator::SetFloat(const std::string& name, float value) {
    if (!std::isfinite(value)) {
        ZV_WARN("anim", "'%s': ignored a non-finite value for \"%s\"", gameObject().name.c_str(),
                name.c_str());
        return;
    }
    Parameter(name, Param::Type::Float).number = value;
}

bool Animator::GetTrigger(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.type == Param::Type::Trigger && it->second.number != 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.number != 0.0f;
}
int Animator::GetInteger(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0 : static_cast<int>(it->second.number);
}
float Animator::GetFloat(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0.0f : it->second.number;
}

// ---------------------------------------------------------------- state

bool Animator::IsCurrentState(const std::string& name) const {
    int i = CurrentOrDefault();
    return i >= 0 && states_[i].name == name;
}

std::string Animator::CurrentStateName() const {
    int i = CurrentOrDefault();
    return i >= 0 ? states_[i].name : std::string();
}

std::string Animator::NextStateName() const {
    return next_ >= 0 ? states_[next_].name : std::string();
}

float Animator::StateLength(int index) const {
    const AnimatorState& s = states_[index];
    return s.clip ? s.clip->length : s.length;
}

float Animator::NormalizedTime(int index, float time) const {
    float len = StateLength(index);
    // Not wrapped for loops: 5 s into a 2 s clip is 2.5, so an exit time above 1 means several
    // rounds.
    if (len > 0.0f) return time / len;
    return time > 0.0f ? 1.0f : 0.0f;  // a state without length is done after its first update
}

float Animator::CurrentNormalizedTime() const {
    int i = CurrentOrDefault();
    return i >= 0 && current_ >= 0 ? NormalizedTime(i, currentRun_.time) : 0.0f;
}

void Animator::SendEvent(const std::string& function) {
    if (function.empty()) return;
    AnimationEvent e;
    e.function = function;
    firing_.push_back(std::move(e));
}

void Animator::Enter(int index, float normalizedTime) {
    if (current_ >= 0) SendEvent(states_[current_].onExit);
    if (next_ >= 0) next_ = -1;
    current_ = index;
    // A fresh Running lets events at the starting time fire; a normalized time of 0.5 on a 2 s
    // state starts at 1 s.
    currentRun_ = Running{};
    currentRun_.time = std::max(0.0f, normalizedTime) * StateLength(index);
    SendEvent(states_[index].onEnter);
}

bool Animator::Play(const std::string& name, float normalizedTime) {
    int i = IndexOf(name);
    if (i < 0) return false;
    Enter(i, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
    return true;
}

bool Animator::Holds(const AnimatorTransition& t, const Param* const* params) const {
    for (size_t k = 0; k < t.conditions.size(); ++k) {
        const AnimatorCondition& c = t.conditions[k];
        // A parameter that was never set fails every mode, IfNot and NotEqual included.
        if (!params[k]) return false;
        float v = params[k]->number;
        bool ok = false;
        switch (c.mode) {
            case AnimatorCondition::Mode::If:
                ok = v != 0.0f;
                break;
            case AnimatorCondition::Mode::IfNot:
                ok = v == 0.0f;
                break;
            case AnimatorCondition::Mode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorCondition::Mode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorCondition::Mode::Equals:
                ok = v == c.threshold;
                break;
            case AnimatorCondition::Mode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    // Without conditions a transition waits for the end of its source, so two states never flip each frame.
    bool waitExit = t.hasExitTime || t.conditions.empty();
    float exitAt = t.hasExitTime ? t.exitTime : 1.0f;
    return !waitExit || NormalizedTime(current_, currentRun_.time) >= exitAt;
}

void Animator::TakeTransitions() {
    // A new parameter may be one that some condition was waiting for. k runs through the
    // conditions in the order AddTransition appended them, so the flat list keeps matching the
    // offsets.
    if (conditionParams_.seen != params_.size()) {  // parameters only come, never go
        conditionParams_.seen = params_.size();
        size_t k = 0;
        for (const AnimatorTransition& t : transitions_)
            for (const AnimatorCondition& c : t.conditions) {
                auto it = params_.find(c.parameter);
                conditionParams_.at[k++] = it == params_.end() ? nullptr : &it->second;
            }
    }
    for (size_t r = 0; r < transitions_.size(); ++r) {
        const AnimatorTransition& t = transitions_[r];
        // An unknown source has route -1, which can't equal current_ here, so it is skipped; an
        // empty from matches any state.
        if (!t.from.empty() && routes_[r].from != current_) continue;
        int to = routes_[r].to;
        if (to < 0) continue;
        if (t.from.empty() && to == current_ && !t.canTransitionToSelf) continue;
        if (!Holds(t, conditionParams_.at.data() + routes_[r].params)) continue;
        // Only the transition that is taken uses up its triggers; one that failed a test leaves
        // them set for later.
        for (const AnimatorCondition& c : t.conditions) {
            auto it = params_.find(c.parameter);
            if (it != params_.end() && it->second.type == Param::Type::Trigger) it->second.number = 0.0f;
        }
        // For a blend current_ stays the source until Tick completes it, so both events are queued
        // now and not again at the handover. Re-entering the current state has nothing to blend
        // with and restarts at once.
        if (t.duration > 0.0f && to != current_) {
            SendEvent(states_[current_].onExit);
            SendEvent(states_[to].onEnter);
            next_ = to;
            nextRun_ = Running{};
            transitionTime_ = 0.0f;
            transitionDuration_ = t.duration;
        } else {
            Enter(to, 0.0f);
        }
        return;
    }
}

// ---------------------------------------------------------------- update

void Animator::AdvanceTime(int index, Running& run, float dt) {
    const AnimatorState& s = states_[index];
    float d = dt * s.speed;
    if (s.clip) {
        float len = s.clip->length;
        // run.time counts on without wrapping for NormalizedTime, while AdvanceClip needs a time
        // inside the clip: 5 s on a 2 s loop becomes 1 s.
        float clipTime =
            len > 0.0f ? (s.loop ? std::fmod(std::max(run.time, 0.0f), len) : std::min(run.time, len)) : 0.0f;
        // Past its end a held clip sends nothing more.
        if (s.loop || run.time < len || run.fresh)
            AdvanceClip(*s.clip, s.loop ? WrapMode::Loop : WrapMode::Clamp, clipTime, d, run.fresh, firing_);
    }
    run.fresh = false;
    run.time = std::max(0.0f, run.time + d);
}

void Animator::PoseState(int index, Running& run, float weight) {
    const AnimatorState& s = states_[index];
    // A weight of 0, as for the target at the first moment of a blend, adds nothing, so binding is
    // skipped too.
    if (!s.clip || !(weight > 0.0f)) return;
    float len = s.clip->length;
    float t = len > 0.0f ? (s.loop ? std::fmod(run.time, len) : std::min(run.time, len)) : 0.0f;
    run.binding.Bind(gameObject(), *s.clip);
    mixer_.Add(*s.clip, run.binding, t, weight);
}

void Animator::PoseAll() {
    mixer_.Begin();
    // The duration can't be 0 here, because next_ is set only for a transition with a duration
    // above 0. At 0.1 s of 0.4 s the target weighs 0.25 and the source 0.75.
    float w = next_ >= 0 ? std::clamp(transitionTime_ / transitionDuration_, 0.0f, 1.0f) : 0.0f;
    PoseState(current_, currentRun_, 1.0f - w);
    if (next_ >= 0) PoseState(next_, nextRun_, w);
    mixer_.Apply();
}

void Animator::Tick(float dt) {
    if (states_.empty()) return;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (current_ < 0) Enter(defaultState_ >= 0 ? defaultState_ : 0, 0.0f);
    const float d = dt * speed;
    AdvanceTime(current_, currentRun_, d);
    if (next_ >= 0) {
        AdvanceTime(next_, nextRun_, d);
        transitionTime_ += d;
        if (transitionTime_ >= transitionDuration_) {
            // The target keeps its run, so its clip goes on from where the blend brought it.
            current_ = next_;
            currentRun_ = nextRun_;
            next_ = -1;
        }
    }
    // Pose first, so a clip that just reached its end shows its last frame even if a transition leaves it
    // now.
    PoseAll();
    // No transition is checked during a blend; triggers set meanwhile wait until it is over.
    if (next_ < 0) {
        const int before = current_;
        TakeTransitions();
        // A cut to another state shows it in this same frame. A blend that just began has weight
        // 0, so the pose already applied is right.
        if (current_ != before) PoseAll();
    }

    // Becomes null if a callback or handler destroys this animator, after which no member may be
    // touched.
    Ref<Animator> self(this);
    if (std::shared_ptr<const UpdateFn> fn = updates_[current_]) {  // the callback may change the states
        (*fn)(NormalizedTime(current_, currentRun_.time));
        if (!self) return;
    }
    if (next_ >= 0)
        if (std::shared_ptr<const UpdateFn> fn = updates_[next_]) {
            (*fn)(NormalizedTime(next_, nextRun_.time));
            if (!self) return;
        }

    if (firing_.empty()) return;
    // Events queued by a handler go into the emptied firing_ and wait for the next update, so the
    // loop can't feed itself.
    sending_.swap(firing_);
    firing_.clear();
    // A handler that disables or destroys the animator stops the rest of the batch.
    for (size_t i = 0; i < sending_.size() && self && isActiveAndEnabled(); ++i) {
        // A copy, because a handler may destroy the animator and sending_ with it.
        AnimationEvent e = sending_[i];
        events.Dispatch(gameObject(), e);
    }
    if (self) sending_.clear();
}

void Animator::OnEnable() {
    // The next Tick then enters the default state afresh; no exit event is sent for the state
    // dropped.
    if (!keepStateOnDisable) {
        current_ = -1;
        next_ = -1;
    }
    engine().System<AnimSystem>().Register(this);
}

void Animator::OnDisable() {
    if (AnimSystem* s = engine().FindSystem<AnimSystem>()) s->Unregister(this);
}

}  // namespace zv
