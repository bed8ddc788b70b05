// The hand and foot handles and their two-bone solver. Dragging the handle bends the limb in
// the XY plane so that its end (hand or foot) reaches toward the handle: the middle joint
// (elbow or knee) goes where a circle around the handle meets a circle around the root joint.
// Bones turn by planar look rotations and approach them by _speedIK2Point per solve, so a
// dragged limb lags and a held one (KeepPos, fraction 1) snaps.
//
//   {"type": "DummyPointHand", "_ik": "fighter/LeftHand", "_parentIK": "fighter/LeftLowerArm",
//    "_upParentIK": "fighter/LeftUpperArm", "_idIntersecUse": 0, "_offsetEuler": 90,
//    "_upAxiss": [0, 0, -1], "_isFlipUpAxis": true, "_sprRenders": [...]}
#pragma once

#include "game/fighters/dummy_point.h"

namespace game {

class DummyPointHandLeg : public DummyPoint {
  VD_TYPE(DummyPointHandLeg, DummyPoint)
 public:
  static void Describe(vd::TypeBuilder<DummyPointHandLeg>& t);

  // A target below this height is raised to it, so feet stay on the floor.
  static constexpr float kFloorHeight = 0.075f;

  vd::Ref<vd::Transform> _ik;          // end bone (hand or foot)
  vd::Ref<vd::Transform> _parentIK;    // middle bone (forearm or shin)
  vd::Ref<vd::Transform> _upParentIK;  // root bone (upper arm or thigh)
  int _idIntersecUse = 0;              // 1 places the middle joint on the second intersection
  float _offsetEuler = 90;
  vd::Vec3 _upAxiss{0, 0, -1};
  bool _isFlipUpAxis = false;
  float _r1 = 0;  // lower bone length, measured at the first frame
  float _r2 = 0;  // upper bone length, measured at the first frame
  vd::Vec3 _initUpAxis{0};

  void MoveToPoint(vd::Vec3 target) override;
  void StopControl() override;
  // Holds the limb's end where its handle is while the body moves; lets go when it cannot reach.
  void KeepPos();

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

  // One solve step toward target; false when the limb could not be solved (missing or
  // zero-length bones) and kept its pose.
  bool Solve(vd::Vec3 target);
  void Aim(vd::Transform& bone, vd::Vec3 v);
  bool HasBones();
};

class DummyPointHand : public DummyPointHandLeg {
  VD_TYPE(DummyPointHand, DummyPointHandLeg)
};

// A foot handle: after the solve the foot is levelled along +x.
class DummyPointLeg : public DummyPointHandLeg {
  VD_TYPE(DummyPointLeg, DummyPointHandLeg)
 public:
  void MoveToPoint(vd::Vec3 target) override;
};

}  // namespace game
