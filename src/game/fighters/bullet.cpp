/*
 * Moves the shot by direction, speed and frame time while its active flag is set, and switches the
 * object off when its time runs out.
 */
#include "game/fighters/bullet.h"

#include "engine/object/scene_object.h"
#include "engine/time/time.h"

namespace game {

void Bullet::Describe(vd::TypeBuilder<Bullet>& t) {
  t.Field("_speed", &Bullet::_speed);
  t.Field("_lifeTime", &Bullet::_lifeTime);
}
VD_REGISTER(Bullet)

void Bullet::Shot(vd::Vec3 dir) {
  _dirShot = dir;
  _isActive = true;
  // A bullet shot again starts with its full life.
  _flownTime = 0;
}

void Bullet::Break() {
  Weapon::Break();
  _isActive = false;
}

void Bullet::OnFrame() {
  if (!_isActive) return;
  const float dt = vd::Time::Delta();
  vd::Transform& t = GetTransform();
  // The direction is not normalised here, so its length scales the speed.
  t.SetPosition(t.Position() + _dirShot * _speed * dt);
  _flownTime += dt;
  if (_flownTime >= _lifeTime) {
    _isActive = false;
    GetObject().SetActive(false);
  }
}

}  // namespace game
