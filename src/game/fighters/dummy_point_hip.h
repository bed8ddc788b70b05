// The hip handle: moves the whole body root inside a box around where the hip stood when the
// handle set was switched on, while both feet, both hands and the weapon handles hold.
//
//   {"type": "DummyPointHip", "_ik": "fighter/Hips", "_clampX": [-0.4, 0.4], "_clampY": [-0.5, 0.1],
//    "_legLeft": "handles/LegL", ..., "_sprRenders": [...]}
#pragma once

#include "game/fighters/dummy_point.h"
#include "game/fighters/dummy_point_hand_leg.h"
#include "game/fighters/dummy_point_weapon.h"

namespace game {

class DummyPointHip : public DummyPoint {
  VD_TYPE(DummyPointHip, DummyPoint)
 public:
  static void Describe(vd::TypeBuilder<DummyPointHip>& t);

  vd::Ref<vd::Transform> _ik;  // the body root it moves
  vd::Ref<DummyPointLeg> _legLeft, _legRight;
  vd::Ref<DummyPointHand> _handLeft, _handRight;
  vd::Ref<DummyPointWeapon> _weaponLeft, _weaponRight;
  // (min, max); configured relative to the hip, absolute after InitClampPoint.
  vd::Vec2 _clampX{0};
  vd::Vec2 _clampY{0};

  void MoveToPoint(vd::Vec3 target) override;
  void StopControl() override;
  // Centres the box on the handle's position; called on every activation of the handle set.
  void InitClampPoint();

 protected:
  void OnFrame() override;

 private:
  // The configured box, kept so that a second activation does not shift the box twice.
  vd::Vec2 _relativeX{0};
  vd::Vec2 _relativeY{0};
  bool _hasRelative = false;
};

}  // namespace game
