// The calls game code uses to make, find and destroy objects in the running engine.
#pragma once

#include "engine/asset/asset_store.h"
#include "engine/object/scene_object.h"

#include <functional>
#include <string_view>
#include <vector>

namespace vd {

// A new empty object at the root of the active scene, or under `parent`.
SceneObject* CreateObject(std::string_view name, Transform* parent = nullptr);

// Deferred to the end of the frame; the object keeps working until then.
void Destroy(SceneObject* object);
void Destroy(Component* component);
void DestroyAfter(SceneObject* object, float seconds);
// For tools only.
void DestroyImmediately(SceneObject* object);

void SurviveSceneLoads(SceneObject* object);

SceneObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
SceneObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);
SceneObject* Clone(const SceneObject& original, Transform* parent = nullptr);

// Visits components of objects active in hierarchy in every loaded scene and the survival
// area, in hierarchy order, until the visitor returns false. Components whose creation hook
// has not run yet are included.
void ForEachActiveComponent(const std::function<bool(Component&)>& visit);

template <class T>
T* FindByType() {
  T* found = nullptr;
  ForEachActiveComponent([&](Component& c) {
    found = dynamic_cast<T*>(&c);
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> FindAllByType() {
  std::vector<T*> out;
  ForEachActiveComponent([&](Component& c) {
    if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
    return true;
  });
  return out;
}

}  // namespace vd
