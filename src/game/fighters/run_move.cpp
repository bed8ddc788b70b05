/*
 * Starts the run animation and one movement tween, then returns at once; the tween does the
 * moving. A missing skin or animator costs only the animation, as the fighter still moves.
 */
#include "game/fighters/run_move.h"

#include "engine/anim/animator.h"
#include "engine/object/transform.h"
#include "engine/tween/tween.h"
#include "game/data/level_info.h"
#include "game/fighters/character_skin.h"
#include "game/fighters/level_info.h"

#include <vector>

namespace game {

void RunToFight(vd::Transform& fighter, CharacterSkin* skin, RunSide side, float posFight, float seconds) {
  if (vd::Animator* a = skin ? skin->Animator() : nullptr) {
    a->SetEnabled(true);
    a->SetTrigger("run");
  }
  ILevelInfo* level = ILevelInfo::Find();
  WaveInfoSO* wave = level ? level->CurrentWave() : nullptr;
  // Without a level or a current wave this is false, so the fighter takes the straight run to
  // posFight.
  const bool jump = wave && wave->IsJumpPath;
  std::vector<vd::Vec3> path;
  if (jump) path = level->JumpPath(side == RunSide::Player);
  vd::TweenSettings linear;
  linear.ease = vd::Ease::Linear;
  if (jump) {
    vd::tween::MovePath(&fighter, path, seconds, linear, 10);
  } else {
    vd::tween::MoveAxisTo(&fighter, vd::Axis::X, posFight, seconds, linear);
  }
}

}  // namespace game
