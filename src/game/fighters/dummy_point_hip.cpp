/*
 * Drags the body root by the hip handle within a clamped range while the hands, feet and weapons
 * are held. InitClampPoint centres the range on the handle and has to run before a drag for the
 * limits to be relative to it. Each drag step moves the handle, then the root, then holds the
 * limbs; StopControl releases them.
 */
#include "game/fighters/dummy_point_hip.h"

#include "engine/time/time.h"
#include "game/fighters/held_limbs.h"

namespace game {

namespace {
// Below the minimum gives the minimum, otherwise above the maximum the maximum.
float ClampRange(float v, vd::Vec2 range) { return v < range.x ? range.x : (v > range.y ? range.y : v); }
}  // namespace

void DummyPointHip::Describe(vd::TypeBuilder<DummyPointHip>& t) {
  t.Field("_ik", &DummyPointHip::_ik);
  t.Field("_legLeft", &DummyPointHip::_legLeft);
  t.Field("_legRight", &DummyPointHip::_legRight);
  t.Field("_handLeft", &DummyPointHip::_handLeft);
  t.Field("_handRight", &DummyPointHip::_handRight);
  t.Field("_weaponLeft", &DummyPointHip::_weaponLeft);
  t.Field("_weaponRight", &DummyPointHip::_weaponRight);
  t.Field("_clampX", &DummyPointHip::_clampX);
  t.Field("_clampY", &DummyPointHip::_clampY);
}
VD_REGISTER(DummyPointHip)

void DummyPointHip::OnFrame() { FollowStep(_ik); }

void DummyPointHip::InitClampPoint() {
  // The configured ranges are saved once as offsets, so repeated calls recentre instead of adding
  // up: (-1, 1) gives (2, 4) at x = 3 and later (4, 6) at x = 5.
  if (!_hasRelative) {
    _relativeX = _clampX;
    _relativeY = _clampY;
    _hasRelative = true;
  }
  vd::Vec3 p = GetTransform().Position();
  _clampX = _relativeX + vd::Vec2(p.x, p.x);
  _clampY = _relativeY + vd::Vec2(p.y, p.y);
}

void DummyPointHip::MoveToPoint(vd::Vec3 target) {
  _isControl = true;
  ShowSprite(1);
  vd::Vec3 goal(ClampRange(target.x, _clampX), ClampRange(target.y, _clampY), target.z);
  MoveToward(goal, _speedPoint2Mouse);
  if (_ik) {
    // The root has to move before the hold below, so that the limbs are held against the body's
    // new place.
    _ik->SetPosition(GetTransform().Position());
  } else {
    WarnOnce(kFaultIk, "has no body root to move (_ik is not set)");
  }
  HeldLimbs held{_legLeft, _legRight, _handLeft, _handRight, _weaponLeft, _weaponRight};
  if (!held.Hold()) WarnOnce(kFaultHeld, "misses one of the six handles it holds; it is skipped");
}

void DummyPointHip::StopControl() {
  DummyPoint::StopControl();
  HeldLimbs{_legLeft, _legRight, _handLeft, _handRight, _weaponLeft, _weaponRight}.Release();
}

}  // namespace game
