/*
 * Turns the hand bone so that its weapon points at the handle, when the handle appears and
 * whenever it is moved or held.
 */
#include "game/fighters/dummy_point_weapon.h"

namespace game {

void DummyPointWeapon::Describe(vd::TypeBuilder<DummyPointWeapon>& t) {
  t.Field("_ik", &DummyPointWeapon::_ik);
  t.Field("_parentIK", &DummyPointWeapon::_parentIK);
  t.Field("_offsetEuler", &DummyPointWeapon::_offsetEuler);
}
VD_REGISTER(DummyPointWeapon)

void DummyPointWeapon::OnEnable() {
  if (!_ik) {
    WarnOnce(kFaultIk, "has no weapon marker (_ik is not set)");
    return;
  }
  // Must come before AimHand, which reads the handle's position.
  GetTransform().SetPosition(_ik->Position());
  AimHand();
}

void DummyPointWeapon::OnFirstFrame() {
  if (_ik && _parentIK) _r = glm::distance(_ik->Position(), _parentIK->Position());
}

void DummyPointWeapon::OnFrame() { FollowStep(_ik); }

void DummyPointWeapon::AimHand() {
  if (!_parentIK) {
    WarnOnce(kFaultBones, "has no hand to turn (_parentIK is not set)");
    return;
  }
  vd::Vec3 v = GetTransform().Position() - _parentIK->Position();
  _parentIK->SetRotation(CreateLookXAxis(v, {0, 0, -1}, _offsetEuler));
}

void DummyPointWeapon::MoveToPoint(vd::Vec3 target) {
  DummyPoint::MoveToPoint(target);
  AimHand();
}

void DummyPointWeapon::KeepPos() {
  // Moving to its own position changes no goal but aims the hand again after the body has moved.
  MoveToPoint(GetTransform().Position());
  if (!_parentIK) return;
  // With a reach of 1.2, a controlled handle 1.3 from the hand lets go; at exactly 1.2 it holds.
  if (_isControl && glm::distance(GetTransform().Position(), _parentIK->Position()) > _r) StopControl();
}

}  // namespace game
