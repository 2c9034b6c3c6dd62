#pragma once
// An animator: named states (each plays a clip or runs a callback), parameters (triggers, bools, ints,
// floats) and transitions between states with conditions, exit times and blend durations. A trigger stays
// set until a transition uses it (or ResetTrigger). The first state added is the default one; it is
// entered on the first update and again each time the animator is re-enabled (unless keepStateOnDisable).
// Dialogs use it with the triggers "TriOpen" and "TriClose"; set useUnscaledTime so they animate while the
// game is paused. AnimSystem advances animators after the scripts' Update.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/PoseMixer.h"
#include "engine/scene/Component.h"

namespace zv {

/// A test of one parameter.
struct AnimatorCondition {
    /// How the parameter is compared.
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;   ///< parameter name (a trigger or bool for If / IfNot)
    Mode mode = Mode::If;    ///< comparison
    float threshold = 0.0f;  ///< compared value for numbers
};

/// A way from one state to another.
struct AnimatorTransition {
    std::string from;                           ///< source state ("" = from any state)
    std::string to;                             ///< destination state
    std::vector<AnimatorCondition> conditions;  ///< all must hold
    bool hasExitTime = false;          ///< also wait for the source's normalized time to reach exitTime
    float exitTime = 1.0f;             ///< normalized time of the source (1 = one full length)
    float duration = 0.0f;             ///< blend seconds (0 = switch at once)
    bool canTransitionToSelf = false;  ///< an any-state transition may re-enter its own destination
};

/// A state.
struct AnimatorState {
    std::string name;                           ///< the state's name
    std::shared_ptr<const AnimationClip> clip;  ///< clip played while in the state (may be empty)
    float speed = 1.0f;                         ///< playback rate
    bool loop = false;                          ///< the clip loops (else it holds its last pose)
    float length = 0.0f;  ///< length of a state without a clip, seconds (for exit times)
    /// Called each update with the state's normalized time (a state animated by code; AddState keeps it).
    std::function<void(float normalizedTime)> onUpdate;
    std::string onEnter;  ///< event function sent when the state is entered ("" = none)
    std::string onExit;   ///< event function sent when the state is left ("" = none)
};

/// A state machine that animates its object.
class Animator : public ComponentT<Animator> {
  public:
    /// Advance on real time (runs while timeScale is 0).
    bool useUnscaledTime = false;
    /// Multiplies every state's speed.
    float speed = 1.0f;
    /// Keep the state (instead of returning to the default state) when re-enabled.
    bool keepStateOnDisable = false;
    /// Handlers of clip and state events by function name (receivers on the object get them too).
    AnimationEventHandlers events;

    /// Adds a state (the first one is the default); a state of that name is replaced.
    void AddState(AnimatorState state);
    /// Adds a transition (checked in the order added; the first that holds is taken).
    void AddTransition(AnimatorTransition transition);
    /// Chooses the default state.
    void SetDefaultState(const std::string& name);
    /// True when the state exists.
    bool HasState(const std::string& name) const { return IndexOf(name) >= 0; }

    // Parameters (created on first use).
    /// Sets a trigger (stays set until a transition takes it).
    void SetTrigger(const std::string& name);
    /// Clears a trigger.
    void ResetTrigger(const std::string& name);
    /// True while a trigger is set.
    bool GetTrigger(const std::string& name) const;
    /// Sets a bool.
    void SetBool(const std::string& name, bool value);
    /// A bool (false when unknown).
    bool GetBool(const std::string& name) const;
    /// Sets an integer.
    void SetInteger(const std::string& name, int value);
    /// An integer (0 when unknown).
    int GetInteger(const std::string& name) const;
    /// Sets a float.
    void SetFloat(const std::string& name, float value);
    /// A float (0 when unknown).
    float GetFloat(const std::string& name) const;

    /// True when the current state has that name (the default one before the first update).
    bool IsCurrentState(const std::string& name) const;
    /// The current state's name ("" when there are no states).
    std::string CurrentStateName() const;
    /// Seconds since the current state was entered × speed, over its length.
    float CurrentNormalizedTime() const;
    /// True while blending into the next state.
    bool IsInTransition() const { return next_ >= 0; }
    /// The state being blended into ("" when none).
    std::string NextStateName() const;
    /// Jumps to a state now at a normalized time (no blend; enter/exit events are sent).
    bool Play(const std::string& name, float normalizedTime = 0.0f);

    /// Advances by dt seconds (scaled or real; AnimSystem chooses), takes transitions, poses, fires events.
    void Tick(float dt);

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Param {
        enum class Type { Trigger, Bool, Int, Float } type = Type::Bool;
        float number = 0.0f;  // bools and triggers as 0/1, ints as whole numbers
    };
    struct Running {
        float time = 0.0f;
        bool fresh = true;
        ClipBinding binding;
    };
    int IndexOf(const std::string& name) const;
    int CurrentOrDefault() const { return current_ >= 0 ? current_ : defaultState_; }
    float StateLength(int index) const;
    float NormalizedTime(int index, float time) const;
    bool Holds(const AnimatorTransition& t, const Param* const* params) const;
    void Enter(int index, float normalizedTime);
    void SendEvent(const std::string& function);
    void AdvanceTime(int index, Running& run, float dt);
    void PoseState(int index, Running& run, float weight);
    void TakeTransitions();
    void PoseAll();
    Param& Parameter(const std::string& name, Param::Type type);

    using UpdateFn = std::function<void(float)>;
    std::vector<AnimatorState> states_;
    std::vector<std::shared_ptr<const UpdateFn>> updates_;  // each state's onUpdate (moved out of it)
    std::vector<AnimatorTransition> transitions_;
    // The state indices of each transition's ends (-1: unknown), kept up to date as states and
    // transitions are added, and the parameter of each condition (nullptr: none yet), looked up again
    // whenever a parameter has been created; so an update compares no names.
    struct Route {
        int from = -1, to = -1;
        size_t params = 0;  // index of its first condition's parameter in conditionParams_
    };
    std::vector<Route> routes_;
    // A copy (of a copied object) points into its own parameters, so it looks them up again.
    struct ParamLinks {
        std::vector<const Param*> at;
        size_t seen = 0;  // params_.size() when they were looked up
        ParamLinks() = default;
        ParamLinks(const ParamLinks& other) : at(other.at.size(), nullptr), seen(~size_t{0}) {}
        ParamLinks& operator=(const ParamLinks& other) {
            at.assign(other.at.size(), nullptr);
            seen = ~size_t{0};
            return *this;
        }
    };
    ParamLinks conditionParams_;
    Route RouteOf(const AnimatorTransition& t, size_t params) const {
        return {IndexOf(t.from), IndexOf(t.to), params};
    }
    std::map<std::string, Param> params_;
    int defaultState_ = -1;
    int current_ = -1;
    int next_ = -1;
    float transitionTime_ = 0.0f;
    float transitionDuration_ = 0.0f;
    Running currentRun_, nextRun_;
    PoseMixer mixer_;
    std::vector<AnimationEvent> firing_;  // events waiting for the end of the update
    std::vector<AnimationEvent> sending_;
};

}  // namespace zv
