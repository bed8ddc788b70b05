#pragma once

#include "engine/object/scene_object.h"
#include "engine/object/type_info.h"

#include <vector>

namespace game {

class ComponentUtil {
 public:
  // The configured fields of the type, its own first, then those of each base in turn.
  static std::vector<const vd::FieldInfo*> GetAllFields(const vd::TypeInfo* type);
  // Makes the destination's component of the source's type (added when missing) a copy of the
  // source's configured fields; returns it, or null when the type is not registered.
  static vd::Component* CopyComponent(const vd::Component& source, vd::SceneObject& destination);

  template <class T>
  static T* CopyComponent(const T& source, vd::SceneObject& destination) {
    return static_cast<T*>(CopyComponent(static_cast<const vd::Component&>(source), destination));
  }

  ComponentUtil() = delete;
};

}  // namespace game
