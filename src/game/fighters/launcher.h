// Bow and Gun: weapons that do not strike themselves. While enabled they listen to the clash
// (EventManager::OnFight); at the clash they call "Shot" later in game time (the bow after
// 0.75 s, the gun after 0.5 s, when it also plays its muzzle effect). The shot hands the
// bullet this weapon's owner and set, lets it go of the hand at the muzzle and sends it
// along the launcher's negated forward axis (its local -z) as it points at that moment.
#pragma once

#include "engine/render/particle_system.h"
#include "game/fighters/bullet.h"
#include "game/fighters/weapon.h"

namespace game {

class Bow : public Weapon {
  VD_TYPE(Bow, Weapon)
 public:
  static void Describe(vd::TypeBuilder<Bow>& t);
  static constexpr float kShotDelay = 0.75f;

  void Shot();
  Bullet* GetBullet() const { return _bullet.Get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerContact(vd::Collider&) override {}

 private:
  void OnFight();
  vd::Ref<Bullet> _bullet;
};

class Gun : public Weapon {
  VD_TYPE(Gun, Weapon)
 public:
  static void Describe(vd::TypeBuilder<Gun>& t);
  static constexpr float kShotDelay = 0.5f;

  void Shot();
  Bullet* GetBullet() const { return _bullet.Get(); }
  vd::ParticleSystem* ShotEffect() const { return _shotEffect.Get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerContact(vd::Collider&) override {}

 private:
  void OnFight();
  vd::Ref<Bullet> _bullet;
  vd::Ref<vd::ParticleSystem> _shotEffect;
};

}  // namespace game
