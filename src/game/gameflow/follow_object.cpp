/*
 * Moves a fixed share of the remaining distance after each frame: with a factor of 0.1 and a
 * target at x = 10, x goes 0, 1, 1.9.
 */
#include "game/gameflow/follow_object.h"

#include "engine/core/math.h"

namespace game {

void FollowObject::Describe(vd::TypeBuilder<FollowObject>& t) {
  t.Field("_target", &FollowObject::_target);
  t.Field("_valueLerp", &FollowObject::_valueLerp);
}
VD_REGISTER(FollowObject)

void FollowObject::OnAfterFrame() {
  vd::Transform* target = _target.Get();
  if (!target) return;
  const vd::Vec3 t = target->Position();
  vd::Transform& self = GetTransform();
  self.SetPosition(glm::mix(self.Position(), vd::Vec3(t.x, t.y, 0), vd::math::Clamp01(_valueLerp)));
}

}  // namespace game
