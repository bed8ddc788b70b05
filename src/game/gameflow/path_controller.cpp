/*
 * Registers the holder of the two run paths and describes both as fields.
 */
#include "game/gameflow/path_controller.h"

namespace game {

void PathController::Describe(vd::TypeBuilder<PathController>& t) {
  t.Field("_pathPlayer", &PathController::_pathPlayer);
  t.Field("_pathEnemy", &PathController::_pathEnemy);
}
VD_REGISTER(PathController)

}  // namespace game
