/*
 * Turns the bone _upParentIK part of the way toward the handle on a move, then puts the held limbs
 * back, so feet, hands and weapons stay while the body bends. The first frame stores the
 * configured up axis, from which later turns take theirs. StopControl releases the same six
 * handles that MoveToPoint holds.
 */
#include "game/fighters/dummy_point_pelvic.h"

#include "game/fighters/held_limbs.h"

namespace game {

void DummyPointPelvic::Describe(vd::TypeBuilder<DummyPointPelvic>& t) {
  t.Field("_ik", &DummyPointPelvic::_ik);
  t.Field("_upParentIK", &DummyPointPelvic::_upParentIK);
  t.Field("_upUpParentIK", &DummyPointPelvic::_upUpParentIK);
  t.Field("_offsetEuler", &DummyPointPelvic::_offsetEuler);
  t.Field("_upAxiss", &DummyPointPelvic::_upAxiss);
  t.Field("_clampAngle", &DummyPointPelvic::_clampAngle);
  t.Field("_legLeft", &DummyPointPelvic::_legLeft);
  t.Field("_legRight", &DummyPointPelvic::_legRight);
  t.Field("_handLeft", &DummyPointPelvic::_handLeft);
  t.Field("_handRight", &DummyPointPelvic::_handRight);
  t.Field("_weaponLeft", &DummyPointPelvic::_weaponLeft);
  t.Field("_weaponRight", &DummyPointPelvic::_weaponRight);
}
VD_REGISTER(DummyPointPelvic)

void DummyPointPelvic::OnFirstFrame() { _initUpAxis = _upAxiss; }

void DummyPointPelvic::OnFrame() { FollowStep(_ik); }

void DummyPointPelvic::MoveToPoint(vd::Vec3 target) {
  DummyPoint::MoveToPoint(target);
  if (_upParentIK && _upUpParentIK) {
    vd::Transform& bone = *_upParentIK;
    vd::Vec3 d = GetTransform().Position() - bone.Position();
    if (AngleBetween(d, _upUpParentIK->Up()) <= _clampAngle) {
      // Starts from the stored axis, since negating _upAxiss itself would flip it on every call
      // below the bone. With (0, 0, -1) a handle above or level gives (0, 0, -1), one below gives
      // (0, 0, 1).
      _upAxiss = (d.y >= 0 ? 1.0f : -1.0f) * _initUpAxis;
      bone.SetRotation(vd::math::Slerp(bone.Rotation(), CreateLookXAxis(d, _upAxiss, _offsetEuler), _speedIK2Point));
    }
  } else {
    WarnOnce(kFaultBones, "needs _upParentIK and _upUpParentIK; the bone is not turned");
  }
  // Comes after the turn, which is what carries the limbs away.
  HeldLimbs held{_legLeft, _legRight, _handLeft, _handRight, _weaponLeft, _weaponRight};
  if (!held.Hold()) WarnOnce(kFaultHeld, "misses one of the six handles it holds; it is skipped");
}

void DummyPointPelvic::StopControl() {
  DummyPoint::StopControl();
  HeldLimbs{_legLeft, _legRight, _handLeft, _handRight, _weaponLeft, _weaponRight}.Release();
}

}  // namespace game
