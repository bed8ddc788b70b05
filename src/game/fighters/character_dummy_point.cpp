#include "game/fighters/character_dummy_point.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_module.h"
#include "game/data/weapon_config.h"

#include <cmath>

namespace game {

void CharacterDummyPoint::Describe(vd::TypeBuilder<CharacterDummyPoint>& t) {
  t.Field("_dummyPointLayer", &CharacterDummyPoint::_dummyPointLayer);
  t.Field("_goDummyWeaponRight", &CharacterDummyPoint::_goDummyWeaponRight);
  t.Field("_goDummyWeaponLeft", &CharacterDummyPoint::_goDummyWeaponLeft);
  t.Field("_dummyPointHip", &CharacterDummyPoint::_dummyPointHip);
}
VD_REGISTER(CharacterDummyPoint)

void CharacterDummyPoint::OnCreate() { _camera = vd::Ref<vd::Camera>(vd::Camera::Active()); }

void CharacterDummyPoint::Init(TypeWeapon typeWeapon) {
  WeaponConfig* config = WeaponConfig::I();
  WeaponInfoSO* info = config ? config->Get(typeWeapon) : nullptr;
  if (!info) {
    vd::Log::Warning("CharacterDummyPoint '{}': no weapon record for {}; the weapon handles stay as they are",
                     GetObject().Name(), vd::EnumName(typeWeapon));
    return;
  }
  if (_goDummyWeaponLeft) {
    // Written for true and false alike, so that a change of weapon also hides a handle that the
    // last one allowed.
    _goDummyWeaponLeft->SetActive(info->IsControlLeftHand);
  } else {
    vd::Log::Warning("CharacterDummyPoint '{}': _goDummyWeaponLeft is not set", GetObject().Name());
  }
  if (_goDummyWeaponRight) {
    _goDummyWeaponRight->SetActive(info->IsControlRightHand);
  } else {
    vd::Log::Warning("CharacterDummyPoint '{}': _goDummyWeaponRight is not set", GetObject().Name());
  }
}

void CharacterDummyPoint::SetActive(bool b) {
  GetObject().SetActive(b);
  // Switching off leaves the hip's box as it is; it is set again at the next switch on.
  if (!b) return;
  if (_dummyPointHip) {
    _dummyPointHip->InitClampPoint();
  } else {
    vd::Log::Warning("CharacterDummyPoint '{}': _dummyPointHip is not set; the hip has no box", GetObject().Name());
  }
}

// Brings `_camera` up to date and tells whether there is one to use. When no camera is active, the
// last one serves as long as its reference holds.
bool CharacterDummyPoint::HasCamera() {
  // The view that shows the fighter now: a wave switches views after the handles wake.
  if (vd::Camera* active = vd::Camera::Active()) _camera = vd::Ref<vd::Camera>(active);
  if (_camera) return true;
  // A drag asks on every frame, so the warning is given once per component.
  if (!_reportedCamera) {
    _reportedCamera = true;
    vd::Log::Warning("CharacterDummyPoint '{}': no camera; handles cannot be picked or dragged", GetObject().Name());
  }
  return false;
}

void CharacterDummyPoint::OnFrame() {
  const vd::Input& input = vd::Engine::Current().GetInput();
  // The press is tested first: a frame that reports both press and hold picks a handle and does
  // not drag it yet.
  if (input.MouseButtonDown(0)) {
    Press(input.MousePosition());
  } else if (input.MouseButton(0) && _curDummyPoint) {
    Drag(input.MousePosition());
  } else if (input.MouseButtonUp(0) && _curDummyPoint) {
    _curDummyPoint->StopControl();
    _curDummyPoint.Reset();
  }
}

void CharacterDummyPoint::Press(vd::Vec2 screen) {
  // A press on a button (or on a screen that covers the game) is not a pick.
  if (vd::IsPointerOverWidget()) return;
  if (!HasCamera()) return;
  vd::ViewRay ray = _camera->ScreenPointToRay(screen);
  vd::RayHit hit;
  // The mask keeps colliders on other layers from blocking a handle: 256 is bit 8, so the ray
  // meets layer 8 only.
  if (!vd::physics::RayCast(ray.origin, ray.direction, hit, kPickDistance, _dummyPointLayer)) return;
  // A collider on the handle layers without a handle picks nothing.
  _curDummyPoint = vd::Ref<DummyPoint>(hit.object ? hit.object->GetComponent<DummyPoint>() : nullptr);
}

void CharacterDummyPoint::Drag(vd::Vec2 screen) {
  if (!HasCamera()) return;
  DummyPoint* handle = _curDummyPoint.Get();
  vd::Vec3 h = handle->GetTransform().Position();
  handle->MoveToPoint(DragPoint(*_camera, screen, h.z));
}

vd::Vec3 CharacterDummyPoint::DragPoint(const vd::Camera& camera, vd::Vec2 screen, float depthZ) {
  // The point under the finger on the handle's depth plane, so that the handle stays under the
  // finger however the view is turned. A view that looks straight along z finds the point at
  // the camera's distance to that plane; the same point as its screen-to-world conversion.
  const vd::ViewRay ray = camera.ScreenPointToRay(screen);
  vd::Vec3 p;
  if (std::abs(ray.direction.z) > 1e-4f && (depthZ - ray.origin.z) / ray.direction.z > 0) {
    p = ray.GetPoint((depthZ - ray.origin.z) / ray.direction.z);
  } else {
    // A view along the plane: the conversion at the camera's distance to it.
    const float depth = std::abs(camera.GetTransform().Position().z - depthZ);
    p = camera.ScreenToWorldPoint({screen.x, screen.y, depth});
  }
  return {p.x, p.y, depthZ};
}

}  // namespace game
