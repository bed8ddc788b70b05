/*
 * Solves a two-bone limb from its handle's position. The first frame measures the bone lengths and
 * puts the handle on the end bone; idle frames follow that bone, while a drag or KeepPos moves the
 * handle and runs Solve. Solve turns the root before the middle joint, because the second rotation
 * depends on where the first one left that joint.
 */
#include "game/fighters/dummy_point_hand_leg.h"

#include "engine/object/scene_object.h"

namespace game {

namespace {
// Bones shorter than this cannot be bent: the circles degenerate.
constexpr float kMinBoneLength = 1e-6f;

float Sign3(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
}  // namespace

void DummyPointHandLeg::Describe(vd::TypeBuilder<DummyPointHandLeg>& t) {
  t.Field("_ik", &DummyPointHandLeg::_ik);
  t.Field("_parentIK", &DummyPointHandLeg::_parentIK);
  t.Field("_upParentIK", &DummyPointHandLeg::_upParentIK);
  t.Field("_idIntersecUse", &DummyPointHandLeg::_idIntersecUse);
  t.Field("_offsetEuler", &DummyPointHandLeg::_offsetEuler);
  t.Field("_upAxiss", &DummyPointHandLeg::_upAxiss);
  t.Field("_isFlipUpAxis", &DummyPointHandLeg::_isFlipUpAxis);
}
VD_REGISTER(DummyPointHandLeg)
VD_REGISTER(DummyPointHand)
VD_REGISTER(DummyPointLeg)

bool DummyPointHandLeg::HasBones() {
  if (_ik && _parentIK && _upParentIK) return true;
  WarnOnce(kFaultBones, "needs _ik, _parentIK and _upParentIK; the limb is not solved");
  return false;
}

void DummyPointHandLeg::OnFirstFrame() {
  _initUpAxis = _upAxiss;
  if (!HasBones()) return;
  _r1 = glm::distance(_ik->Position(), _parentIK->Position());
  _r2 = glm::distance(_upParentIK->Position(), _parentIK->Position());
  GetTransform().SetPosition(_ik->Position());
}

void DummyPointHandLeg::OnFrame() { FollowStep(_ik); }

void DummyPointHandLeg::Aim(vd::Transform& bone, vd::Vec3 v) {
  // Derived from the initial axis each time, so flips do not accumulate: with (0, 0, -1), an
  // upward v gives (0, 0, 1) and a downward one (0, 0, -1).
  if (_isFlipUpAxis) _upAxiss = -Sign3(v.y) * _initUpAxis;
  bone.SetRotation(vd::math::Slerp(bone.Rotation(), CreateLookXAxis(v, _upAxiss, _offsetEuler), _speedIK2Point));
}

bool DummyPointHandLeg::Solve(vd::Vec3 target) {
  // The qualified call is needed: the virtual MoveToPoint leads back into Solve and would recurse
  // without end.
  DummyPoint::MoveToPoint({target.x, std::max(target.y, kFloorHeight), target.z});
  if (!HasBones()) return false;
  // Lengths are still 0 before the first frame has measured them, and the negated comparison also
  // rejects NaN.
  if (!(_r1 > kMinBoneLength) || !(_r2 > kMinBoneLength)) {
    WarnOnce(kFaultBoneLength, "has a bone of zero length; the limb keeps its pose");
    return false;
  }
  vd::Transform& root = *_upParentIK;
  vd::Transform& middle = *_parentIK;
  const vd::Vec3 h = GetTransform().Position();
  const vd::Vec3 r = root.Position();

  vd::Vec3 first, second;
  int n = FindCircleCircleIntersections({h.x, h.y}, _r1, r, _r2, first, second);
  if (n > 0) {
    const vd::Vec3 elbow = _idIntersecUse == 1 ? second : first;
    Aim(root, elbow - r);
    // The middle joint moved with the root.
    Aim(middle, h - middle.Position());
    return true;
  }
  const vd::Vec3 d = h - r;
  // With lengths 0.3 and 0.4, a distance of 0.8 exceeds 0.7 and straightens the limb, while 0.05
  // is below their difference of 0.1 and folds it.
  if (glm::length(d) > _r1 + _r2) {
    // Out of reach: point at the handle and straighten.
    Aim(root, d);
    middle.SetRotation(vd::math::Slerp(middle.Rotation(), root.Rotation(), _speedIK2Point));
  } else {
    // Too close for the bones to meet: fold back.
    Aim(root, d);
    Aim(middle, -d);
  }
  return true;
}

void DummyPointHandLeg::MoveToPoint(vd::Vec3 target) { Solve(target); }

void DummyPointHandLeg::StopControl() {
  DummyPoint::StopControl();
  // Ends the snapping that KeepPos switched on, so later drags lag again.
  _speedIK2Point = 0.1f;
}

void DummyPointHandLeg::KeepPos() {
  _speedIK2Point = 1;
  // The handle's own position is the target, so it stays put unless it is below the floor height,
  // and control is entered.
  MoveToPoint(GetTransform().Position());
  if (!_upParentIK) return;
  if (_isControl && glm::distance(GetTransform().Position(), _upParentIK->Position()) > _r1 + _r2) StopControl();
}

void DummyPointLeg::MoveToPoint(vd::Vec3 target) {
  // A successful solve also guarantees that _ik is set for the next line.
  if (!Solve(target)) return;
  _ik->SetRotation(CreateLookXAxis({1, 0, 0}, _upAxiss, _offsetEuler));
}

}  // namespace game
