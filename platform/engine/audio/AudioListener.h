#pragma once
// The ear of the scene (put on the main camera). Its volume scales every sound; with no listener in the
// scene sounds play at full volume.
#include "engine/scene/Component.h"

namespace zv {

/// Master volume of everything heard.
class AudioListener : public ComponentT<AudioListener> {
  public:
    /// Linear master volume in [0, 1].
    float volume = 1.0f;

    /// Becomes the scene's listener (the first enabled one counts).
    void OnEnable() override;
    /// Stops counting.
    void OnDisable() override;
};

}  // namespace zv
