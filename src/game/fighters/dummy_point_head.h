// The head handle: turns the head toward the handle while the handle lies within _clampAngle
// of the reference bone's up axis, and toward the handle's mirror image across the horizontal
// plane through the head beyond that.
//
//   {"type": "DummyPointHead", "_ik": "fighter/HeadMarker", "_upParentIK": "fighter/Head",
//    "_upUpParentIK": "fighter/Neck", "_offsetEuler": 90, "_upAxiss": [0, 0, -1],
//    "_clampAngle": 90, "_sprRenders": [...]}
#pragma once

#include "game/fighters/dummy_point.h"

namespace game {

class DummyPointHead : public DummyPoint {
  VD_TYPE(DummyPointHead, DummyPoint)
 public:
  static void Describe(vd::TypeBuilder<DummyPointHead>& t);

  vd::Ref<vd::Transform> _ik;            // what the idle handle follows
  vd::Ref<vd::Transform> _upParentIK;    // the bone it turns
  vd::Ref<vd::Transform> _upUpParentIK;  // the reference bone (its local y in world space)
  float _offsetEuler = 90;
  vd::Vec3 _upAxiss{0, 0, -1};
  float _clampAngle = 90;
  vd::Vec3 _initUpAxis{0};

  void MoveToPoint(vd::Vec3 target) override;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace game
