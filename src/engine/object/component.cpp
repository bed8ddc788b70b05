/*
 * Forwards a component's requests to the current engine's object system, routines and delayed
 * calls, passing the component itself as the owner. Methods called by name are looked up in its
 * TypeInfo first. Several methods read _object, so the component must be attached to an object
 * before they are used.
 */
#include "engine/object/component.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/object/object_system.h"
#include "engine/object/scene_object.h"
#include "engine/routine/delayed_calls.h"

namespace vd {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::GetTransform() const { return _object->GetTransform(); }

void Component::SetEnabled(bool enabled) {
  // Without an engine only the flag changes.
  if (Engine::HasCurrent()) {
    Engine::Current().Objects().SetEnabled(*this, enabled);
  } else {
    _enabled = enabled;
  }
}

bool Component::CompareTag(std::string_view tag) const { return _object->CompareTag(tag); }

RoutineHandle Component::StartRoutine(Routine routine) {
  // A refused start returns an empty handle.
  if (_dead || !_object->ActiveInHierarchy()) {
    Log::Warning("Routine not started: '{}' is not active", _object->Name());
    return {};
  }
  return Engine::Current().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) {
  // A handle whose routine state is gone locks to null, and the stop does nothing.
  if (auto s = handle.State().lock()) Engine::Current().Routines().Stop(s);
}

void Component::StopAllRoutines() { Engine::Current().Routines().StopAll(this); }

void Component::CallLater(std::string_view method, float delay) {
  const TypeInfo* t = Type();
  // Checked when scheduling, so a wrong name is reported here and nothing is queued.
  if (!t || !t->FindMethod(method)) {
    Log::Warning("{} has no method '{}' to call later", TypeName(), method);
    return;
  }
  Engine::Current().Calls().Schedule(this, method, delay);
}

void Component::CancelCall(std::string_view method) { Engine::Current().Calls().Cancel(this, method); }

void Component::CancelAllCalls() { Engine::Current().Calls().CancelAll(this); }

bool Component::IsCallPending(std::string_view method) const {
  return Engine::Current().Calls().IsPending(this, method);
}

bool Component::CallByName(std::string_view method, const MethodArg& arg) {
  const TypeInfo* t = Type();
  // A component without type info is treated as having no such method.
  const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
  if (!m) {
    Log::Warning("{} has no method '{}'", TypeName(), method);
    return false;
  }
  m->call(this, arg);
  return true;
}

}  // namespace vd
