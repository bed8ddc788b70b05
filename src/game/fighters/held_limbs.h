// The six handles that the pelvis and hip handles hold in place while they move the body: both
// feet, both hands, both weapon handles, always in this order.
#pragma once

#include "game/fighters/dummy_point_hand_leg.h"
#include "game/fighters/dummy_point_weapon.h"

namespace game {

struct HeldLimbs {
  const vd::Ref<DummyPointLeg>& legLeft;
  const vd::Ref<DummyPointLeg>& legRight;
  const vd::Ref<DummyPointHand>& handLeft;
  const vd::Ref<DummyPointHand>& handRight;
  const vd::Ref<DummyPointWeapon>& weaponLeft;
  const vd::Ref<DummyPointWeapon>& weaponRight;

  // KeepPos of each; a hidden weapon handle is skipped, since it would turn its hand toward
  // a point the player cannot see. False when a limb handle is missing.
  bool Hold() const;
  // StopControl of each. False when a handle is missing.
  bool Release() const;
};

}  // namespace game
