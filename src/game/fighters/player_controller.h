// PlayerController: the player's fighter. It wears the selected skin, strikes a pose for the
// intro, opens its limb handles after the weapon choice, records the pose at the push, runs,
// and asks for the clash after its run time in real time; it dies on a trap, flies as a rag
// doll on bonus levels and reports its win when it comes to rest; in the shop it shows the
// selected weapon and plays random idle animations.
//
// Mends: a trap leaves a fighter that has died or won alone; the rest check waits for the
// launch's physics step, so a body is not taken for one at rest before it has flown.
#pragma once

#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "game/fighters/character.h"
#include "game/fighters/player_fighter.h"

namespace game {

class PlayerController : public Character, public PlayerFighter {
  VD_TYPE(PlayerController, Character)
 public:
  static void Describe(vd::TypeBuilder<PlayerController>& t);
  // The rest check runs on frames whose number is a multiple of this.
  static constexpr unsigned kRestCheckFrames = 30;

  void Init() override;
  void Active() override;
  void Die() override;
  void Win() override;

  void ShowPose();
  void StartRun();
  void Fight();
  void Shot(float power);

  void OnPlayerChangeSkin();
  void OnPlayerChangeWeapon();
  void OnOpenCloseShop(bool b);

  float TimeFightAfterRun() const { return _timeFightAfterRun; }
  bool IsShot() const { return _isShot; }
  // The launch force of a power (clamped to 0..1), along (0, 1, 2) normalised.
  vd::Vec3 ShotForce(float power) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnTriggerContact(vd::Collider& other) override;

 private:
  vd::Routine IE_ChangeAnimIdeAction();

  float _timeFightAfterRun = 0;
  vd::Vec2 _powerShot{0};
  vd::RoutineHandle _coChangeAnimIdleAction;
  // Each skin holds its own weapon hands: a skin chosen in the open shop takes up the weapon.
  bool _isShopOpen = false;
  bool _isShot = false;
  double _shotStepTime = 0;
};

}  // namespace game
