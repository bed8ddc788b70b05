/*
 * Eases the head's rotation toward its handle, which follows _ik while idle. Each drag step moves
 * the handle first and takes the direction from its new position.
 */
#include "game/fighters/dummy_point_head.h"

namespace game {

void DummyPointHead::Describe(vd::TypeBuilder<DummyPointHead>& t) {
  t.Field("_ik", &DummyPointHead::_ik);
  t.Field("_upParentIK", &DummyPointHead::_upParentIK);
  t.Field("_upUpParentIK", &DummyPointHead::_upUpParentIK);
  t.Field("_offsetEuler", &DummyPointHead::_offsetEuler);
  t.Field("_upAxiss", &DummyPointHead::_upAxiss);
  t.Field("_clampAngle", &DummyPointHead::_clampAngle);
}
VD_REGISTER(DummyPointHead)

void DummyPointHead::OnFirstFrame() { _initUpAxis = _upAxiss; }

void DummyPointHead::OnFrame() { FollowStep(_ik); }

void DummyPointHead::MoveToPoint(vd::Vec3 target) {
  DummyPoint::MoveToPoint(target);
  if (!_upParentIK || !_upUpParentIK) {
    WarnOnce(kFaultBones, "needs _upParentIK and _upUpParentIK; the head is not turned");
    return;
  }
  vd::Transform& head = *_upParentIK;
  vd::Vec3 d = GetTransform().Position() - head.Position();
  // With a limit of 90 and a vertical reference axis, d = (1, -2, 0) lies about 117 degrees off
  // and is mirrored to (1, 2, 0).
  vd::Vec3 dir = AngleBetween(d, _upUpParentIK->Up()) <= _clampAngle ? d : vd::Vec3(d.x, -d.y, d.z);
  _upAxiss = (dir.y >= 0 ? 1.0f : -1.0f) * _initUpAxis;
  head.SetRotation(vd::math::Slerp(head.Rotation(), CreateLookXAxis(dir, _upAxiss, _offsetEuler), _speedIK2Point));
}

}  // namespace game
