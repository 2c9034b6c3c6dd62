/*
 * Keeps the listener registered while it is enabled; disabling skips the step when no sound system
 * is found.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"

namespace zv {

void AudioListener::OnEnable() {
    engine().System<AudioSystem>().RegisterListener(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* s = engine().FindSystem<AudioSystem>()) s->UnregisterListener(this);
}

}  // namespace zv
