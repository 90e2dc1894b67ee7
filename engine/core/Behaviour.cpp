/*
 * Forwards a behaviour's timers and routines to the current Runtime, passing itself as their
 * owner, and reports a change of the enabled flag there only while its object is live and active.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

Behaviour::Behaviour() { behaviour_ = this; }
Behaviour::~Behaviour() = default;

void Behaviour::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    SceneObject& obj = sceneObject();
    // The flag is already stored, so on an inactive object the change is kept without a runtime
    // call.
    if (!obj.live() || !obj.activeInHierarchy() || destroyRequested()) return;
    Runtime& rt = Runtime::Current();
    if (enabled) {
        // A behaviour enabled before its Awake has run goes through WakeHierarchy on its object
        // instead of a bare enable.
        if (awoken()) rt.OnBehaviourEnabled(*this);
        else rt.WakeHierarchy(obj);
    } else {
        rt.OnBehaviourDisabled(*this);
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !destroyRequested() && sceneObject().activeInHierarchy();
}

void Behaviour::addTimer(InvokeKey key, float delay, float period, std::function<void()> fn) {
    Runtime::Current().AddTimer(*this, std::move(key), delay, period, std::move(fn));
}
void Behaviour::cancelTimers(const InvokeKey* key) { Runtime::Current().CancelTimers(*this, key); }
bool Behaviour::isInvoking(const InvokeKey* key) const { return Runtime::Current().IsInvoking(*this, key); }

RoutineHandle Behaviour::StartRoutine(Routine routine) { return Runtime::Current().StartRoutine(*this, std::move(routine)); }
void Behaviour::StopRoutine(RoutineHandle handle) { Runtime::Current().StopRoutine(*this, handle); }
void Behaviour::StopAllRoutines() { Runtime::Current().StopRoutines(*this); }

}  // namespace engine
