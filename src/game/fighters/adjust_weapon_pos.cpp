/*
 * Takes the local position once at the first frame, then after later frames works out a new x from
 * world positions and writes the whole vector back.
 */
#include "game/fighters/adjust_weapon_pos.h"

#include "engine/object/transform.h"

#include <algorithm>

namespace game {

void AdjustWeaponPos::Describe(vd::TypeBuilder<AdjustWeaponPos>& t) { t.Field("_rangleX", &AdjustWeaponPos::_rangleX); }
VD_REGISTER(AdjustWeaponPos)

void AdjustWeaponPos::OnFirstFrame() { _localPos = GetTransform().LocalPosition(); }

void AdjustWeaponPos::OnAfterFrame() {
  vd::Transform& self = GetTransform();
  vd::Transform* parent = self.Parent();
  vd::Transform* grand = parent ? parent->Parent() : nullptr;
  if (!grand) return;
  const vd::Vec3 p = self.Position(), g = grand->Position();
  vd::Vec3 v(p.x - g.x, p.y - g.y, 0);
  const float length = glm::length(v);
  // Two objects at the same planar place give a zero direction, not a division by zero, so t
  // becomes 0.5.
  v = length > 1e-5f ? v / length : vd::Vec3(0);
  const float t = std::clamp((glm::dot(v, vd::Vec3(1, 0, 0)) + 1) * 0.5f, 0.0f, 1.0f);
  // With a range of (0.2, 0.6), straight up gives dot 0, t 0.5 and x 0.4.
  _localPos.x = _rangleX.x + (_rangleX.y - _rangleX.x) * t;
  self.SetLocalPosition(_localPos);
}

}  // namespace game
