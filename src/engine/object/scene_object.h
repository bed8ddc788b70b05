// SceneObject: a named object in a scene with a tag, a layer, an active flag, one transform
// and an ordered list of components. Active in hierarchy = active itself and every ancestor.
#pragma once

#include "engine/object/component.h"
#include "engine/object/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

class Scene;
class ObjectSystem;

// The tags of the project; an object carries one.
namespace tags {
inline constexpr const char* kUntagged = "Untagged";
bool IsKnown(std::string_view tag);
}  // namespace tags

class SceneObject final : public EngineObject {
 public:
  ~SceneObject() override;

  Transform& GetTransform() const { return *_transform; }
  Scene* GetScene() const { return _scene; }

  const std::string& Tag() const { return _tag; }
  void SetTag(std::string_view tag);  // unknown tags are refused with a warning
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int Layer() const { return _layer; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  // Activating runs creation (first time) and enable down the hierarchy; deactivating runs
  // disable and stops the step routines of the objects that leave the active hierarchy.
  void SetActive(bool active);

  bool IsDestroyRequested() const { return _destroyRequested; }

  // Marked "trace": true in its scene or prefab: a run's trace (--trace) reports each time it
  // becomes active or inactive in hierarchy.
  bool Traced() const { return _traced; }
  void SetTraced(bool traced) { _traced = traced; }

  // --- components ----------------------------------------------------------------------
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(T::StaticType()));
  }
  Component* AddComponent(const TypeInfo& type);

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  // Exact type or a base class.
  template <class T>
  T* GetComponent() const {
    for (auto& c : _components) {
      if (c->_dead) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components) {
      if (c->_dead) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  Component* GetComponentByTypeName(std::string_view typeName) const;

  // Itself first, then its descendants depth-first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : _transform->Children()) {
      if (auto* t = child->GetObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // Itself first, then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o; o = o->ParentObject()) {
      if (!includeInactive && !o->_activeInHierarchy) continue;
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  SceneObject* ParentObject() const;
  ObjectSystem& System() const { return *_system; }

 private:
  friend class ObjectSystem;
  friend class SceneSystem;
  friend class Transform;
  SceneObject();

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (auto& c : _components) {
      if (c->_dead) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (Transform* child : _transform->Children()) {
      child->GetObject().CollectInChildren(out, includeInactive);
    }
  }

  ObjectSystem* _system = nullptr;  // the one that made it
  Transform* _transform = nullptr;
  Scene* _scene = nullptr;
  std::string _tag = tags::kUntagged;
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _destroyRequested = false;
  bool _traced = false;
  bool _dead = false;
  bool _registered = false;  // reachable by find-by-type (false while a load builds it)
  size_t _slot = 0;          // index in the object system's list
  std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* Component::GetComponent() const {
  return _object->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _object->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return _object->GetComponentInParent<T>(includeInactive);
}

}  // namespace vd
