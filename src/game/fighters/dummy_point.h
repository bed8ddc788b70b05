// DummyPoint: the base of every limb handle. A handle is a small marker the player drags while
// posing; each kind turns its bones from the handle's position. The base owns what all kinds
// share: the move toward a point (dragged), the follow of a bone (idle), the idle and held
// sprites, the marker floating toward the camera, and the planar geometry of the solvers.
//
//   {"type": "DummyPointHand", "_sprRenders": ["sprites/handle_idle.png", "sprites/handle_held.png"],
//    "_speedPoint2Mouse": 15, "_speedPoint2IK": 15, "_speedIK2Point": 0.1, ...}
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/object/type_builder.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace game {

class DummyPoint : public vd::Component {
  VD_TYPE(DummyPoint, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<DummyPoint>& t);

  // How far the marker floats from the handle toward the camera, in world units.
  static constexpr float kMarkerOffset = 0.35f;

  // Configured: entry 0 the idle sprite, entry 1 the held sprite.
  std::vector<vd::Ref<vd::Sprite>> _sprRenders;
  float _speedPoint2Mouse = 15;  // per second, dragged handle toward the pointer
  float _speedPoint2IK = 15;     // per second, idle handle toward its bone
  float _speedIK2Point = 0.1f;   // fraction per solve by which bones turn
  bool _isControl = false;
  vd::Ref<vd::SpriteRenderer> _render;
  vd::Ref<vd::Camera> _camera;

  // Dragged (or held) toward a world point.
  virtual void MoveToPoint(vd::Vec3 target);
  virtual void StopControl();

  // Places the marker kMarkerOffset toward the camera.
  void UpdateRenderPosition();

  // Intersections of the circle of radius r0 around c0 with the circle of radius r1 around c1
  // (its z ignored) in the XY plane: 0, 1 (touching, both outputs the same) or 2 points;
  // intersection1 lies right of the line from c0 toward c1, intersection2 left of it. With no
  // point both outputs are (NaN, NaN, 0).
  static int FindCircleCircleIntersections(vd::Vec2 c0, float r0, vd::Vec3 c1, float r1, vd::Vec3& intersection1,
                                           vd::Vec3& intersection2);
  // Look rotation along dir projected on the XY plane with the up hint, then a twist of
  // `offset` degrees about the local x axis (90: the local y axis ends up along dir).
  static vd::Quat CreateLookXAxis(vd::Vec3 dir, vd::Vec3 up, float offset);
  // Degrees between d and u; 0 when either is (almost) zero.
  static float AngleBetween(vd::Vec3 d, vd::Vec3 u);

 protected:
  void OnCreate() override;
  void OnAfterFrame() override;

  // The idle follow of every kind: closes on `ik` while not controlled.
  void FollowStep(const vd::Ref<vd::Transform>& ik);
  // The move of the base MoveToPoint, without entering control.
  void MoveToward(vd::Vec3 target, float speed);
  void ShowSprite(int index);

  // A content fault reported once per handle and kind, so a broken prefab does not flood the log.
  enum Fault : uint32_t {
    kFaultSprites = 1u << 0,
    kFaultMarker = 1u << 1,
    kFaultCamera = 1u << 2,
    kFaultBones = 1u << 3,
    kFaultBoneLength = 1u << 4,
    kFaultHeld = 1u << 5,
    kFaultIk = 1u << 6,
  };
  void WarnOnce(Fault fault, std::string_view message);

 private:
  uint32_t _reported = 0;
};

}  // namespace game
