/*
 * Finds the component that supplies the level's data and reuses it as long as its object is active
 * in the scene.
 */
#include "game/fighters/level_info.h"

#include "engine/scene/world.h"

namespace game {

ILevelInfo* ILevelInfo::Find() {
  static vd::Ref<ILevelInfo> found;
  ILevelInfo* info = found.Get();
  if (info) {
    auto* c = dynamic_cast<vd::Component*>(info);
    if (c && c->GetObject().ActiveInHierarchy()) return info;
  }
  info = vd::FindByType<ILevelInfo>();
  found = vd::Ref<ILevelInfo>(info);
  return info;
}

}  // namespace game
