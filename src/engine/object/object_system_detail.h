// Small helpers shared by the files of the object system (object_system.cpp and its
// activation, destruction and dispatch parts).
#pragma once

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_info.h"

#include <exception>
#include <vector>

namespace vd::detail {

// Hooks never take the frame down: a failing hook is logged and the frame goes on.
template <class F>
void Guarded(Component& c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error("{} of {} on '{}' failed: {}", hook, c.TypeName(), c.GetObject().Name(), e.what());
  } catch (...) {
    Log::Error("{} of {} on '{}' failed", hook, c.TypeName(), c.GetObject().Name());
  }
}

inline uint32_t HooksOf(const Component& c) {
  const TypeInfo* t = c.Type();
  return t ? t->hooks : 0;
}

inline int RankOf(const Component& c) {
  const TypeInfo* t = c.Type();
  return t ? t->executionRank : 0;
}

// Children before their parent, depth first.
inline void CollectPostOrder(SceneObject& o, std::vector<SceneObject*>& out) {
  for (Transform* child : o.GetTransform().Children()) CollectPostOrder(child->GetObject(), out);
  out.push_back(&o);
}

}  // namespace vd::detail
