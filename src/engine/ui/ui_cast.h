// TypeCast<T>(object): dynamic_cast for registered engine types, with each answer remembered
// per registered type. The UI asks the same few questions ("is this a graphic?", "is the
// parent a rectangle?") of every node several times a frame.
#pragma once

#include "engine/object/type_info.h"

#include <utility>
#include <vector>

namespace vd {

template <class T, class B>
T* TypeCast(B* object) {
  if (!object) return nullptr;
  const TypeInfo* type = object->Type();
  if (!type) return dynamic_cast<T*>(object);
  static std::vector<std::pair<const TypeInfo*, bool>> known;
  for (const auto& [t, is] : known) {
    if (t == type) return is ? static_cast<T*>(object) : nullptr;
  }
  bool is = dynamic_cast<T*>(object) != nullptr;
  known.emplace_back(type, is);
  return is ? static_cast<T*>(object) : nullptr;
}

}  // namespace vd
