// MapController: the stage's cliffs. The jump-path cliffs stand exactly on jump-path waves; the
// winter map's own cliffs stand on every wave of that map. Set once per wave: the stage is
// loaded anew for every wave.
#pragma once

#include "engine/object/scene_object.h"
#include "game/core/singleton.h"
#include "game/data/types.h"

#include <vector>

namespace game {

class MapController : public Singleton<MapController> {
  VD_TYPE(MapController, Singleton<MapController>)
 public:
  static void Describe(vd::TypeBuilder<MapController>& t);

  void Init(bool isJumpPath, TypeMap typeMap);

  vd::SceneObject* Cliffs() const { return _cliffs.Get(); }
  const std::vector<vd::Ref<vd::SceneObject>>& CliffWinters() const { return _goCliffWinters; }

 private:
  vd::Ref<vd::SceneObject> _cliffs;
  std::vector<vd::Ref<vd::SceneObject>> _goCliffWinters;
};

}  // namespace game
