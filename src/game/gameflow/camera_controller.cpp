/*
 * Moves a camera rig toward a target plus an offset, closing a fraction of the gap at each update.
 * _isPhysicTarget decides whether OnFrame or OnPhysicsStep does the following, so the two never
 * both pull at the position. OnFirstFrame stores the starting offset and position, which
 * ZoomBySize and the kept axes depend on. MoveToPosCam hands the rig to tweens instead.
 */
#include "game/gameflow/camera_controller.h"

#include "engine/core/fail.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"

namespace game {

void CameraController::Describe(vd::TypeBuilder<CameraController>& t) {
  t.Field("_target", &CameraController::_target);
  t.Field("_offset", &CameraController::_offset);
  t.Field("_wantedRotation", &CameraController::_wantedRotation);
  t.Field("_speedFollow", &CameraController::_speedFollow);
  t.Field("_speedFollowPhysic", &CameraController::_speedFollowPhysic);
  t.Field("_isKeepPosX", &CameraController::_isKeepPosX);
  t.Field("_isKeepPosY", &CameraController::_isKeepPosY);
  t.Field("_speedRotateAround", &CameraController::_speedRotateAround);
  t.Field("_offsetBySize", &CameraController::_offsetBySize);
  t.Field("_isActiveFollow", &CameraController::_isActiveFollow);
  t.Field("_isRotateAround", &CameraController::_isRotateAround);
  t.Field("_isLookInTarget", &CameraController::_isLookInTarget);
  t.Field("_isPhysicTarget", &CameraController::_isPhysicTarget);
}
VD_REGISTER(CameraController)

void CameraController::SetTarget(vd::Transform* target, bool isPhysicTarget, bool isLookInTarget) {
  _target = vd::Ref<vd::Transform>(target);
  _isPhysicTarget = isPhysicTarget;
  _isLookInTarget = isLookInTarget;
}

void CameraController::OnFirstFrame() {
  _initOffset = _offset;
  const vd::Vec3 p = GetTransform().Position();
  _initPosX = p.x;
  _initPosY = p.y;
}

void CameraController::OnFrame() {
  vd::Transform* target = _target.Get();
  if (!target) return;
  vd::Transform& self = GetTransform();
  const float dt = vd::Time::Delta();
  // The orbit comes before the return below, so it also runs with following off or with a physics
  // target.
  if (_isRotateAround) self.RotateAround(target->Position(), {0, 1, 0}, -(_speedRotateAround * dt));
  if (!_isActiveFollow || _isPhysicTarget) return;
  const vd::Vec3 t = target->Position();
  const vd::Vec3 wanted(_isKeepPosX ? _initPosX : t.x + _offset.x, _isKeepPosY ? _initPosY : t.y + _offset.y,
                        t.z + _offset.z);
  // At speed 5 and a frame of 0.02 s, k is 0.1, a tenth of the gap. A frame of 0.5 s would give
  // 2.5, and the clamp to 1 makes the rig land on the wanted point instead of overshooting.
  const float k = vd::math::Clamp01(_speedFollow * dt);
  self.SetPosition(glm::mix(self.Position(), wanted, k));
  // Spherical interpolation toward the wanted angles, by the same factor as the position.
  self.SetRotation(vd::math::Slerp(self.Rotation(), vd::math::FromEuler(_wantedRotation), k));
  // Comes last because it replaces the rotation just blended, and it aims from the new position.
  if (_isLookInTarget) self.LookAt(t);
}

void CameraController::OnPhysicsStep() {
  vd::Transform* target = _target.Get();
  if (!target || !_isActiveFollow || !_isPhysicTarget) return;
  vd::Transform& self = GetTransform();
  const vd::Vec3 t = target->Position();
  // Kept as the rig was tuned: the physics follow holds x at the duel's centre line and never
  // keeps the height.
  const vd::Vec3 wanted(_isKeepPosX ? 0.0f : t.x + _offset.x, t.y + _offset.y, t.z + _offset.z);
  // The fixed step keeps this fraction the same at every physics step. _wantedRotation plays no
  // part here; only LookAt turns the rig.
  const float k = vd::math::Clamp01(_speedFollowPhysic * vd::Time::FixedDelta());
  self.SetPosition(glm::mix(self.Position(), wanted, k));
  if (_isLookInTarget) self.LookAt(t);
}

void CameraController::MoveToPosCam(vd::Transform* posCam, float time, std::function<void()> callBack) {
  // Otherwise the follow would pull against the tween. Nothing here turns it on again, so the
  // caller uses SetActiveFollow afterwards.
  _isActiveFollow = false;
  VD_FAIL_IF(!posCam, "CameraController '{}': no view to move to", GetObject().Name());
  vd::Transform* self = &GetTransform();
  vd::TweenSettings move;
  // The callback hangs on the move alone, so it runs once and not again for the rotation.
  if (callBack) move.onFinished = std::move(callBack);
  vd::tween::MoveTo(self, posCam->Position(), time, std::move(move));
  vd::tween::RotateTo(self, posCam->EulerAngles(), time);
}

void CameraController::ZoomBySize(float size) { _offset = _initOffset + _offsetBySize * (size - 1.0f); }

}  // namespace game
