// Singleton<T>: a scene component of which one copy serves, reached through T::I(). Nothing is
// ever created: I() finds an active copy in the loaded scenes on first use. The first copy to
// be created registers itself and, unless its object's m_IsNeedDestroy is set, survives scene
// loads; every later copy destroys its own object.
//
// SelfCreatingSingleton<T>: T::Instance() finds a copy or makes an object with one; it always
// survives scene loads.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/scene/world.h"

namespace game {

template <class T>
class Singleton : public vd::Component {
 public:
  using BaseType = vd::Component;

  // Per object, configured: destroyed with its scene instead of surviving scene loads.
  bool m_IsNeedDestroy = false;

  static T* I() {
    if (!m_Instance) m_Instance = vd::Ref<T>(vd::FindByType<T>());
    return m_Instance.Get();
  }

  static void Describe(vd::TypeBuilder<Singleton<T>>& t) { t.Field("m_IsNeedDestroy", &Singleton<T>::m_IsNeedDestroy); }

 protected:
  // Overrides call the base first.
  void OnCreate() override {
    T* self = static_cast<T*>(this);
    if (!m_Instance) {
      m_Instance = vd::Ref<T>(self);
      if (!m_IsNeedDestroy) vd::SurviveSceneLoads(&GetObject());
      OnRegisterInstance();
    } else if (m_Instance.Get() != self) {
      vd::Destroy(&GetObject());
    }
    // Otherwise I() found this copy before it was created: nothing more.
  }

  void OnDestroyed() override {
    if (m_Instance.Get() == static_cast<T*>(this)) m_Instance.Reset();
  }

  virtual void OnRegisterInstance() {}

  // True when this copy is the registered one (a duplicate that destroys itself is not).
  bool IsRegisteredInstance() const { return m_Instance.Get() == static_cast<const T*>(this); }

  static inline vd::Ref<T> m_Instance;
};

template <class T>
class SelfCreatingSingleton : public vd::Component {
 public:
  using BaseType = vd::Component;

  static T* Instance() {
    if (!m_Instance) {
      m_Instance = vd::Ref<T>(vd::FindByType<T>());
      if (!m_Instance) {
        vd::SceneObject* o = vd::CreateObject(T::StaticType().name);
        m_Instance = vd::Ref<T>(o->AddComponent<T>());
      }
      vd::SurviveSceneLoads(&m_Instance->GetObject());
    }
    return m_Instance.Get();
  }

 protected:
  void OnCreate() final {
    T* self = static_cast<T*>(this);
    if (!m_Instance) {
      m_Instance = vd::Ref<T>(self);
      vd::SurviveSceneLoads(&GetObject());
    } else if (m_Instance.Get() != self) {
      vd::Destroy(&GetObject());
    }
  }

  static inline vd::Ref<T> m_Instance;
};

}  // namespace game
