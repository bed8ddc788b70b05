// Level records: a normal level is a run of waves on one stage map; a bonus level has no
// fields, its class alone makes it one. A wave is one duel.
#pragma once

#include "engine/asset/asset.h"
#include "engine/object/type_builder.h"
#include "game/data/character_pose_info.h"
#include "game/data/types.h"

#include <vector>

namespace game {

class LevelInfoSO : public vd::DataAsset {
  VD_TYPE(LevelInfoSO, vd::DataAsset)
};

class WaveInfoSO : public LevelInfoSO {
  VD_TYPE(WaveInfoSO, LevelInfoSO)
 public:
  vd::Ref<CharacterPoseInfoSO> EnemyPose;
  game::TypeWeapon TypeWeapon = game::TypeWeapon::Sword;
  game::TypeSkin TypeSkin = game::TypeSkin::Blue;
  bool IsJumpPath = false;
  bool IsHaveTrapUp = false;
  bool IsHaveTrapDown = false;

  static void Describe(vd::TypeBuilder<WaveInfoSO>& t);
};

class LevelInfoNormalSO : public LevelInfoSO {
  VD_TYPE(LevelInfoNormalSO, LevelInfoSO)
 public:
  // In play order; the saved wave index points into it.
  std::vector<vd::Ref<WaveInfoSO>> WaveInfoSOs;
  game::TypeMap TypeMap = game::TypeMap::Forest_Summer;

  static void Describe(vd::TypeBuilder<LevelInfoNormalSO>& t);
};

class LevelInfoBonusSO : public LevelInfoSO {
  VD_TYPE(LevelInfoBonusSO, LevelInfoSO)
};

}  // namespace game
