/*
 * Starts a linear tween on the fighter's transform: MovePath over the points when isJumpPath is
 * set, otherwise MoveAxisTo, which leaves path unused.
 */
#include "game/fighters/run_move.h"

#include "engine/object/transform.h"
#include "engine/tween/tween.h"

namespace game {

void RunMove(vd::Transform& fighter, bool isJumpPath, float posFight, float seconds,
             const std::vector<vd::Vec3>& path) {
  vd::TweenSettings linear;
  linear.ease = vd::Ease::Linear;
  if (isJumpPath) {
    vd::tween::MovePath(&fighter, path, seconds, linear, 10);
  } else {
    vd::tween::MoveAxisTo(&fighter, vd::Axis::X, posFight, seconds, linear);
  }
}

}  // namespace game
