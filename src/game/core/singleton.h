// The one form of a single-copy component: the copy that serves sits in one static slot of its
// class (InstanceSlot<T>) and is reached as a T*, none while there is no copy. The classes
// differ only in how a copy takes the slot; each reaches it under its own name:
//
// Singleton<T>: T::I(). Nothing is ever created: I() finds an active copy in the loaded scenes
// on first use. The first copy to be created registers itself and, unless its object's
// m_IsNeedDestroy is set, survives scene loads; every later copy destroys its own object.
//
// SelfCreatingSingleton<T>: T::Instance() finds a copy or makes an object with one; it always
// survives scene loads.
//
// Managers with rules of their own take the slot when they are created: the latest copy
// replaces the one before (TakeSlot: DataManager::I(), UIManager::I()), or the first copy keeps
// it and a later one destroys its object (ClaimSlotOrDestroy: TavloBridge::instance()).
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/scene/world.h"

namespace game {

template <class T>
class InstanceSlot {
 public:
  // The copy in the slot, or none (a destroyed copy reads as none).
  static T* Registered() { return m_Instance.Get(); }

 protected:
  // The copy being created takes the slot, whoever had it.
  static void TakeSlot(T* self) { m_Instance = vd::Ref<T>(self); }
  // The copy being created takes a free slot; with another copy in it, it destroys its own
  // object and answers false.
  static bool ClaimSlotOrDestroy(T* self) {
    if (m_Instance && m_Instance.Get() != self) {
      vd::Destroy(&self->GetObject());
      return false;
    }
    m_Instance = vd::Ref<T>(self);
    return true;
  }
  // Empties the slot when this copy holds it.
  static void ReleaseSlot(const T* self) {
    if (m_Instance.Get() == self) m_Instance.Reset();
  }
  static bool HoldsSlot(const T* self) { return m_Instance.Get() == self; }

  static inline vd::Ref<T> m_Instance;
};

template <class T>
class Singleton : public vd::Component, public InstanceSlot<T> {
  using Slot = InstanceSlot<T>;

 public:
  using BaseType = vd::Component;

  // Per object, configured: destroyed with its scene instead of surviving scene loads.
  bool m_IsNeedDestroy = false;

  static T* I() {
    if (!Slot::m_Instance) Slot::m_Instance = vd::Ref<T>(vd::FindByType<T>());
    return Slot::m_Instance.Get();
  }

  static void Describe(vd::TypeBuilder<Singleton<T>>& t) { t.Field("m_IsNeedDestroy", &Singleton<T>::m_IsNeedDestroy); }

 protected:
  // Overrides call the base first.
  void OnCreate() override {
    T* self = static_cast<T*>(this);
    if (!Slot::m_Instance) {
      Slot::TakeSlot(self);
      if (!m_IsNeedDestroy) vd::SurviveSceneLoads(&GetObject());
      OnRegisterInstance();
    } else if (!Slot::HoldsSlot(self)) {
      vd::Destroy(&GetObject());
    }
    // Otherwise I() found this copy before it was created: nothing more.
  }

  void OnDestroyed() override { Slot::ReleaseSlot(static_cast<T*>(this)); }

  virtual void OnRegisterInstance() {}

  // True when this copy is the registered one (a duplicate that destroys itself is not).
  bool IsRegisteredInstance() const { return Slot::HoldsSlot(static_cast<const T*>(this)); }
};

template <class T>
class SelfCreatingSingleton : public vd::Component, public InstanceSlot<T> {
  using Slot = InstanceSlot<T>;

 public:
  using BaseType = vd::Component;

  static T* Instance() {
    if (!Slot::m_Instance) {
      Slot::m_Instance = vd::Ref<T>(vd::FindByType<T>());
      if (!Slot::m_Instance) {
        vd::SceneObject* o = vd::CreateObject(T::StaticType().name);
        Slot::m_Instance = vd::Ref<T>(o->AddComponent<T>());
      }
      vd::SurviveSceneLoads(&Slot::m_Instance->GetObject());
    }
    return Slot::m_Instance.Get();
  }

 protected:
  void OnCreate() final {
    T* self = static_cast<T*>(this);
    if (Slot::HoldsSlot(self)) return;  // Instance() found this copy before it was created
    if (Slot::ClaimSlotOrDestroy(self)) vd::SurviveSceneLoads(&GetObject());
  }
};

}  // namespace game
