/*
 * Places its object behind a target on a circle of fixed radius and turns it to face the target.
 * Yaw and height are eased separately by a share of what is left to go, and the position is then
 * rebuilt from both, so the horizontal distance holds exactly while angle and height may lag. With
 * no target the object stays where it is.
 */
#include "game/gameflow/smooth_follow.h"

#include "engine/time/time.h"

#include <cmath>

namespace game {

void SmoothFollow::Describe(vd::TypeBuilder<SmoothFollow>& t) {
  t.Field("target", &SmoothFollow::target);
  t.Field("offsetTarget", &SmoothFollow::offsetTarget);
  t.Field("distance", &SmoothFollow::distance);
  t.Field("height", &SmoothFollow::height);
  t.Field("rotationDamping", &SmoothFollow::rotationDamping);
  t.Field("heightDamping", &SmoothFollow::heightDamping);
}
VD_REGISTER(SmoothFollow)

float SmoothFollow::ShorterTurn(float from, float to) {
  // A positive remainder: fmod keeps the sign of a negative difference.
  float d = std::fmod(to - from, 360.0f);
  // From 350 to 10 the remainder is -340, lifted here to 20; from 10 to 350 it is 340, folded
  // below to -20.
  if (d < 0) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

void SmoothFollow::OnAfterFrame() {
  vd::Transform* t = target.Get();
  if (!t) return;
  vd::Transform& self = GetTransform();
  const vd::Vec3 targetPos = t->Position();
  const vd::Vec3 own = self.Position();
  const float dt = vd::Time::Delta();

  const float wantedYaw = vd::math::ToEuler(vd::math::LookRotation(targetPos - own)).y;
  const float wantedHeight = targetPos.y + height;
  float yaw = self.EulerAngles().y;
  // The share is capped at 1, so a long frame lands on the wanted yaw instead of swinging past it.
  yaw += ShorterTurn(yaw, wantedYaw) * vd::math::Clamp01(rotationDamping * dt);
  const float newHeight = glm::mix(own.y, wantedHeight, vd::math::Clamp01(heightDamping * dt));

  vd::Vec3 pos = targetPos - vd::math::FromEuler({0, yaw, 0}) * vd::Vec3(0, 0, 1) * distance;
  pos.y = newHeight;
  self.SetPosition(pos);
  self.LookAt(targetPos + offsetTarget);
}

}  // namespace game
