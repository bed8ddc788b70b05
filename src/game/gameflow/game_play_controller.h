// GamePlayController: runs one wave of a normal level, or one bonus level, from the set-up of
// the stage to the result screen. One per load of a gameplay scene: everything that outlives a
// wave is in the progress record and in Static. The current wave is looked up afresh at every
// use (entry SaveData.Wave of the level's waves).
//
//   Init            set-up at the game manager's first frame: traps, jump-path places, map
//   OnGameReady     the auto-start rule, the flags, the banner
//   Active          the intro (IE_Active: enemy view, weapon, pose, player view, pose, offer)
//                   or the bonus intro (IE_ActiveBonus)
//   SelectWeapon    the choice: the player's fighter takes the weapon and its handles
//   StartRunFight   the push: both fighters run
//   Fight           the clash after the player's run time (real time): both blend into their
//                   poses, the fight view, the fight event, the time-out, the slow motion
//   GameWin/Over    progress, save, result screens (called by the game manager)
//
// Mends: one choice and one push per wave; no clash once the duel has ended or a reload is
// under way; a won level at the highest level index stays there instead of overflowing.
#pragma once

#include "engine/routine/routine.h"
#include "game/core/singleton.h"
#include "game/data/level_info.h"
#include "game/data/weapon_info.h"
#include "game/fighters/enemy_controller.h"
#include "game/fighters/level_info.h"
#include "game/fighters/player_controller.h"

namespace game {

class GamePlayController : public Singleton<GamePlayController>, public ILevelInfo {
  VD_TYPE(GamePlayController, Singleton<GamePlayController>)
 public:
  static void Describe(vd::TypeBuilder<GamePlayController>& t);

  // Intro waits, game seconds.
  static constexpr float kEnemyWeaponSeconds = 1.5f;
  static constexpr float kEnemyPoseSeconds = 0.5f;
  static constexpr float kPlayerViewSeconds = 1.0f;
  static constexpr float kPlayerPoseSeconds = 1.0f;
  static constexpr float kBonusIntroSeconds = 2.0f;
  static constexpr float kTimeOutSeconds = 1.5f;
  static constexpr float kResultSeconds = 2.5f;
  // Slow motion: lowered by a step each frame while not below the floor.
  static constexpr float kSlowMotionStep = 0.0175f;
  static constexpr float kSlowMotionFloor = 0.135f;

  // Read by all, set only here.
  bool IsLevelBonus() const override { return _isLevelBonus; }
  LevelInfoNormalSO* LevelInfoNormal() const { return _levelInfoNormal.Get(); }
  LevelInfoBonusSO* LevelInfoBonus() const { return _levelInfoBonus.Get(); }
  // Coins picked up in this bonus level; the pick-ups add to it.
  int CoinBonus() const override { return _coinBonus; }
  void SetCoinBonus(int coins) override { _coinBonus = coins; }

  PlayerController* Player() const { return _playerController.Get(); }
  EnemyController* Enemy() const { return _enemyController.Get(); }
  // The current wave's record; none on a bonus level or with a wave outside the level.
  WaveInfoSO* CurrentWave() const override;
  // The path controller's points for the player's fighter or the enemy.
  std::vector<vd::Vec3> JumpPath(bool player) const override;
  int WaveCount() const;

  void Init();
  void Active();
  void SelectWeapon(WeaponInfoSO* weaponInfoSO);
  void StartRunFight();
  void Fight();
  void Shot(float power);
  void GameWin();
  void GameOver();
  void Revive() {}
  void Pause();
  void Resume();

  bool HasChosenWeapon() const { return _weaponChosen; }
  bool HasPushed() const { return _pushed; }
  bool HasClashed() const { return _clashed; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGameReady();
  void Fight_TimeOut();
  vd::Routine IE_Active();
  vd::Routine IE_ActiveBonus();
  vd::Routine IE_SlowMotion();
  vd::Routine IE_GameWin();
  vd::Routine IE_DoneWave();

  vd::Ref<PlayerController> _playerController;
  vd::Ref<EnemyController> _enemyController;
  bool _isLevelBonus = false;
  int _coinBonus = 0;
  vd::Ref<LevelInfoNormalSO> _levelInfoNormal;
  vd::Ref<LevelInfoBonusSO> _levelInfoBonus;
  bool _weaponChosen = false;
  bool _pushed = false;
  bool _clashed = false;
};

}  // namespace game
