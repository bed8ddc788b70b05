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
  // Shows or hides an object (null: nothing), touching it only when that changes something.
  static void SetShown(vd::SceneObject* object, bool shown) {
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
  }
  ObjectUtils() = delete;
};

}  // namespace game
