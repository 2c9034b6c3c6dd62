#pragma once
// Where animation events go: a player's or animator's own handlers by function name first, then every
// enabled component on the animated object that is an AnimationEventReceiver.
#include <functional>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/anim/AnimationClip.h"

namespace zv {

class GameObject;

/// A component that takes animation events by name (derive from it next to Component).
class AnimationEventReceiver {
  public:
    virtual ~AnimationEventReceiver() = default;
    /// Runs the named routine; returns false when the name is not one of its routines.
    virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

/// Named event handlers of one player or animator.
class AnimationEventHandlers {
  public:
    /// Calls fn whenever an event of that function name fires (replaces an earlier one).
    void On(const std::string& function, std::function<void(const AnimationEvent&)> fn) {
        handlers_[function] = std::move(fn);
    }
    /// Removes the handler of that name.
    void Off(const std::string& function) { handlers_.erase(function); }
    /// Sends an event: own handler, then the receivers on the object. Logs once per name nobody takes.
    /// Returns true when someone took it.
    bool Dispatch(GameObject& object, const AnimationEvent& event);

  private:
    std::unordered_map<std::string, std::function<void(const AnimationEvent&)>> handlers_;
    std::set<std::string> warned_;
};

}  // namespace zv
