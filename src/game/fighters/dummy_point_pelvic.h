// The pelvis handle: turns its bone toward the handle within _clampAngle of the reference
// bone's up axis (beyond it the bone stays), while both feet, both hands and the weapon
// handles keep their places.
//
//   {"type": "DummyPointPelvic", "_ik": "fighter/PelvisMarker", "_upParentIK": "fighter/Spine",
//    "_upUpParentIK": "fighter/Hips", "_clampAngle": 120, "_legLeft": "handles/LegL", ...}
#pragma once

#include "game/fighters/dummy_point.h"
#include "game/fighters/dummy_point_hand_leg.h"
#include "game/fighters/dummy_point_weapon.h"

namespace game {

class DummyPointPelvic : public DummyPoint {
  VD_TYPE(DummyPointPelvic, DummyPoint)
 public:
  static void Describe(vd::TypeBuilder<DummyPointPelvic>& t);

  vd::Ref<vd::Transform> _ik;
  vd::Ref<vd::Transform> _upParentIK;
  vd::Ref<vd::Transform> _upUpParentIK;
  float _offsetEuler = 90;
  vd::Vec3 _upAxiss{0, 0, -1};
  float _clampAngle = 120;
  vd::Ref<DummyPointLeg> _legLeft, _legRight;
  vd::Ref<DummyPointHand> _handLeft, _handRight;
  vd::Ref<DummyPointWeapon> _weaponLeft, _weaponRight;
  vd::Vec3 _initUpAxis{0};

  void MoveToPoint(vd::Vec3 target) override;
  void StopControl() override;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace game
