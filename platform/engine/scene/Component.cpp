/*
 * Answers a component's questions about its object and passes its timed calls and routines to the
 * engine with itself as the key, so transform, engine and the calls built on them need owner_ set
 * first.
 */
#include "engine/scene/Component.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace zv {

// Only the enabled flag carries over; owner, awoken and started marks and list slots keep their
// defaults, so the copy begins unattached.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform;
}

Engine& Component::engine() const {
    return owner_->engine();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !IsDestroyed();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The flag is already stored, so under a hidden object the change stays silent and
    // AttachComponent or later checks read it.
    if (!owner_ || IsDestroyed() || !owner_->activeInHierarchy()) return;
    engine().OnComponentActiveChanged(this, value);
}

void Component::Invoke(std::string_view name, float seconds, std::function<void()> fn) {
    engine().ScheduleInvoke(this, name, seconds, 0.0f, false, std::move(fn));
}

void Component::InvokeRepeating(std::string_view name, float delay, float rate, std::function<void()> fn) {
    engine().ScheduleInvoke(this, name, delay, rate, true, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
    engine().CancelInvokes(this, &name);
}

void Component::CancelInvoke() {
    engine().CancelInvokes(this, nullptr);
}

bool Component::IsInvoking(std::string_view name) const {
    return engine().HasInvoke(this, &name);
}

bool Component::IsInvoking() const {
    return engine().HasInvoke(this, nullptr);
}

RoutineId Component::StartCoroutine(Routine routine) {
    return engine().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    // StopRoutines takes 0 as "all routines of this component", so a zero id must stop here.
    if (id != 0) engine().StopRoutines(this, id);
}

void Component::StopAllCoroutines() {
    engine().StopRoutines(this, 0);
}

}  // namespace zv
