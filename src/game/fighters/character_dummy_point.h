// CharacterDummyPoint: one per skin; owns the skin's set of limb handles. It shows the weapon
// handles that the selected weapon allows, switches the set on and off, and turns the primary
// pointer into picks (a ray against the handle layers), drags and releases of one handle.
//
//   {"type": "CharacterDummyPoint", "_dummyPointLayer": 2048, "_goDummyWeaponRight": "handles/WeaponR",
//    "_goDummyWeaponLeft": "handles/WeaponL", "_dummyPointHip": "handles/Hip"}
//
// (the layer mask of the handle layer, 1 << layers::kHandle, as the generated skins carry it)
#pragma once

#include "engine/object/component.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/render/camera.h"
#include "game/data/types.h"
#include "game/fighters/dummy_point.h"
#include "game/fighters/dummy_point_hip.h"

#include <cstdint>

namespace game {

class CharacterDummyPoint : public vd::Component {
  VD_TYPE(CharacterDummyPoint, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<CharacterDummyPoint>& t);

  // How far the pick ray reaches from the camera, in world units.
  static constexpr float kPickDistance = 100;

  uint32_t _dummyPointLayer = 0;  // layer mask of the handle colliders
  vd::Ref<vd::SceneObject> _goDummyWeaponRight;
  vd::Ref<vd::SceneObject> _goDummyWeaponLeft;
  vd::Ref<DummyPointHip> _dummyPointHip;
  vd::Ref<vd::Camera> _camera;
  vd::Ref<DummyPoint> _curDummyPoint;

  // Shows the weapon handles of the hands that the weapon's record lets the player control.
  void Init(TypeWeapon typeWeapon);
  // Switches the set; switching it on centres the hip's box on the hip.
  void SetActive(bool b);
  // Where a drag through a screen point takes a handle at depth `depthZ`.
  static vd::Vec3 DragPoint(const vd::Camera& camera, vd::Vec2 screen, float depthZ);

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  void Press(vd::Vec2 screen);
  void Drag(vd::Vec2 screen);
  bool HasCamera();
  bool _reportedCamera = false;
};

}  // namespace game
