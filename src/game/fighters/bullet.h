// Bullet: the arrow of a bow or the shot of a gun. Hidden and still until its launcher shoots
// it; then it flies straight in world space at `_speed` along the direction it was given, and
// meets what it touches by the weapons' contact rule with its launcher's owner and record.
// Breaking stops it. One that touches nothing goes out after `_lifeTime` seconds of game
// time, so that no bullet flies for ever.
#pragma once

#include "engine/core/math.h"
#include "game/fighters/weapon.h"

namespace game {

class Bullet : public Weapon {
  VD_TYPE(Bullet, Weapon)
 public:
  static void Describe(vd::TypeBuilder<Bullet>& t);

  void Shot(vd::Vec3 dir);
  void Break() override;

  bool IsActive() const { return _isActive; }
  vd::Vec3 DirShot() const { return _dirShot; }
  float Speed() const { return _speed; }
  float LifeTime() const { return _lifeTime; }

 protected:
  void OnFrame() override;

 private:
  float _speed = 20;
  vd::Vec3 _dirShot{0};
  bool _isActive = false;
  float _lifeTime = 4;
  float _flownTime = 0;
};

}  // namespace game
