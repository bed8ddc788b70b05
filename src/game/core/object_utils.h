/*
 * Finds an object's component of type T, adding one when it is missing; a null object gives null.
 */
#pragma once

#include "engine/object/scene_object.h"

namespace game {

class ObjectUtils {
 public:
  template <class T>
  static T* GetOrAddComponent(vd::SceneObject* object) {
    if (!object) return nullptr;
    if (T* t = object->GetComponent<T>()) return t;
    return object->AddComponent<T>();
  }
  ObjectUtils() = delete;
};

}  // namespace game
