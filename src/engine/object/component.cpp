/*
 * Forwards a component's requests to its scene object and, through that, to the object system's
 * routines and delayed calls. Methods called by name are looked up in the type info from Type(),
 * which may be null. Apart from SetEnabled and CallByName, the methods go through _object, so the
 * component must be on an object first.
 */
#include "engine/object/component.h"

#include "engine/core/log.h"
#include "engine/object/object_system.h"
#include "engine/object/scene_object.h"
#include "engine/routine/delayed_calls.h"

namespace vd {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::GetTransform() const { return _object->GetTransform(); }

void Component::SetEnabled(bool enabled) {
  if (_object) {
    _object->System().SetEnabled(*this, enabled);
  } else {
    _enabled = enabled;  // not on an object yet
  }
}

bool Component::CompareTag(std::string_view tag) const { return _object->CompareTag(tag); }

RoutineHandle Component::StartRoutine(Routine routine) {
  if (_dead || !_object->ActiveInHierarchy()) {
    Log::Warning("Routine not started: '{}' is not active", _object->Name());
    return {};
  }
  return _object->System().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) {
  // The handle gives only a weak reference, so stopping a routine whose state is already gone does
  // nothing.
  if (auto s = handle.State().lock()) _object->System().Routines().Stop(s);
}

void Component::StopAllRoutines() { _object->System().Routines().StopAll(this); }

void Component::CallLater(std::string_view method, float delay) {
  const TypeInfo* t = Type();
  // Checked before scheduling, so an unknown name is reported at the call, not after the delay,
  // and nothing is queued.
  if (!t || !t->FindMethod(method)) {
    Log::Warning("{} has no method '{}' to call later", TypeName(), method);
    return;
  }
  _object->System().Calls().Schedule(this, method, delay);
}

void Component::CancelCall(std::string_view method) { _object->System().Calls().Cancel(this, method); }

void Component::CancelAllCalls() { _object->System().Calls().CancelAll(this); }

bool Component::IsCallPending(std::string_view method) const {
  return _object->System().Calls().IsPending(this, method);
}

bool Component::CallByName(std::string_view method, const MethodArg& arg) {
  const TypeInfo* t = Type();
  const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
  if (!m) {
    Log::Warning("{} has no method '{}'", TypeName(), method);
    return false;
  }
  m->call(this, arg);
  return true;
}

}  // namespace vd
