// EnemyController: the wave's opponent. It wears the wave's skin under a random name, shows
// the wave's weapon, takes the wave's authored pose, runs, and takes that pose again at the
// clash; its death wins the duel.
#pragma once

#include "game/data/character_pose_info.h"
#include "game/fighters/character.h"

namespace game {

class EnemyController : public Character {
  VD_TYPE(EnemyController, Character)
 public:
  static void Describe(vd::TypeBuilder<EnemyController>& t);
  static constexpr int kNameLength = 4;

  void Init() override;
  void Die() override;

  void ShowWeapon(TypeWeapon typeWeapon);
  void LoadPose(CharacterPoseInfoSO* pose);
  void StartRun();
  void Fight();

  CharacterPoseInfoSO* Pose() const { return _pose.Get(); }

 private:
  vd::Ref<CharacterPoseInfoSO> _pose;
};

}  // namespace game
