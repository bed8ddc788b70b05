// Component: a part of a scene object with optional lifecycle hooks. The engine calls, for one
// component: creation (once, when its object is first active in hierarchy) -> enable (each
// time it becomes enabled and active) -> first frame (once, before its first per-frame step)
// -> per-frame, physics-step, after-frame, contact, visibility and overlay hooks -> disable ->
// destruction. Only the per-frame kinds a type overrides are dispatched.
#pragma once

#include "engine/object/object.h"
#include "engine/object/type_info.h"
#include "engine/routine/routine.h"

#include <string_view>
#include <vector>

namespace vd {

class SceneObject;
class Transform;
class Collider;
class ObjectSystem;

class Component : public EngineObject {
 public:
  Component();
  ~Component() override;

  SceneObject& GetObject() const { return *_object; }
  Transform& GetTransform() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, created and its object active in hierarchy.
  bool IsActiveAndEnabled() const { return _live; }
  bool IsCreated() const { return _created; }
  bool HasStarted() const { return _started; }

  // Shorthands for the same calls on the object.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  bool CompareTag(std::string_view tag) const;

  // Step routines hosted by this component: the first step runs inside the call. They stop
  // when stopped, when the object is deactivated or destroyed, and with their scene.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // Delayed call of one of this type's methods registered by name, after `delay` seconds of
  // game time. Deactivation does not cancel it; destruction and CancelCall do.
  void CallLater(std::string_view method, float delay);
  void CancelCall(std::string_view method);
  void CancelAllCalls();
  bool IsCallPending(std::string_view method) const;

  // Invokes a method registered by name at once; false (with a warning) when unknown.
  bool CallByName(std::string_view method, const MethodArg& arg = {});

  // --- hooks ---------------------------------------------------------------------------
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  virtual void OnAfterFrame() {}
  virtual void OnPhysicsStep() {}
  // Trigger contact: a new overlap of one of this object's colliders (or of a collider whose
  // attached body is on this object) with `other`, where at least one is a trigger.
  virtual void OnTriggerContact(Collider& other) { (void)other; }
  virtual void OnTriggerContactEnd(Collider& other) { (void)other; }
  virtual void OnVisibilityChanged(bool visible) { (void)visible; }
  virtual void OnOverlay() {}
  virtual void OnDisable() {}
  virtual void OnDestroyed() {}
  virtual void OnAppPause(bool paused) { (void)paused; }
  virtual void OnAppFocus(bool focused) { (void)focused; }
  virtual void OnAppQuit() {}
  // Tools call this after they edited a configured field.
  virtual void OnConfiguredValueChanged() {}

 private:
  friend class ObjectSystem;
  friend class SceneObject;

  SceneObject* _object = nullptr;
  uint64_t _sequence = 0;  // creation order, the tie-break of dispatch order
  bool _enabled = true;
  bool _created = false;
  bool _live = false;
  bool _started = false;
  bool _startQueued = false;
  bool _inLists = false;
  bool _dead = false;
};

}  // namespace vd
