/*
 * Offers an animation event to the handler of its name and then to the object's active receivers;
 * more than one may take it, and a name that nobody takes is logged only the first time.
 */
#include "engine/anim/AnimationEvents.h"

#include "engine/scene/GameObject.h"
#include "engine/util/Log.h"

namespace zv {

bool AnimationEventHandlers::Dispatch(GameObject& object, const AnimationEvent& event) {
    bool taken = false;
    if (auto it = handlers_.find(event.function); it != handlers_.end() && it->second) {
        auto fn = it->second;  // the handler may replace itself
        fn(event);
        taken = true;
    }
    Ref<GameObject> alive(&object);
    // Receivers may add or remove components: index and re-check.
    for (size_t i = 0; alive && i < object.Components().size(); ++i) {
        Component* c = object.Components()[i].get();
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        // The call stands left of the || so that a receiver still runs when the event was already
        // taken.
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c)) taken = r->OnAnimationEvent(event) || taken;
    }
    if (!taken && warned_.insert(event.function).second)
        ZV_WARN("anim", "'%s': nothing takes the animation event \"%s\"", object.name.c_str(),
                event.function.c_str());
    return taken;
}

}  // namespace zv
