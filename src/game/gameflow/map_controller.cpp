/*
 * Sets the stage's cliffs for one wave. The jump-path cliffs are switched on or off, but the
 * winter cliffs are only switched on, so on other maps they keep their authored state.
 */
#include "game/gameflow/map_controller.h"

#include "engine/core/log.h"

namespace game {

void MapController::Describe(vd::TypeBuilder<MapController>& t) {
  t.Field("_cliffs", &MapController::_cliffs);
  t.Field("_goCliffWinters", &MapController::_goCliffWinters);
}
VD_REGISTER(MapController)

void MapController::Init(bool isJumpPath, TypeMap typeMap) {
  if (vd::SceneObject* cliffs = _cliffs.Get()) {
    cliffs->SetActive(isJumpPath);
  } else {
    vd::Log::Warning("MapController '{}': no jump-path cliffs are set", GetObject().Name());
  }
  if (typeMap != TypeMap::Forest_Winter) return;
  for (auto& cliff : _goCliffWinters) {
    if (cliff) cliff->SetActive(true);
  }
}

}  // namespace game
