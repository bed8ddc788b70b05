// The weapon handle: shown for a hand that the selected weapon lets the player control, it
// turns that hand so that the weapon points at the handle. It follows a marker on the weapon.
//
//   {"type": "DummyPointWeapon", "_ik": "fighter/SwordTip", "_parentIK": "fighter/RightHand",
//    "_offsetEuler": 90, "_sprRenders": [...]}
#pragma once

#include "game/fighters/dummy_point.h"

namespace game {

class DummyPointWeapon : public DummyPoint {
  VD_TYPE(DummyPointWeapon, DummyPoint)
 public:
  static void Describe(vd::TypeBuilder<DummyPointWeapon>& t);

  vd::Ref<vd::Transform> _ik;        // a marker on the weapon
  vd::Ref<vd::Transform> _parentIK;  // the hand bone it turns
  float _offsetEuler = 90;
  float _r = 0;  // reach: marker to hand, measured at the first frame

  void MoveToPoint(vd::Vec3 target) override;
  // Holds the handle where it is while the body moves; lets go beyond its reach.
  void KeepPos();

 protected:
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void AimHand();
};

}  // namespace game
