// Camera: a perspective view from its object's transform, looking along +z with +y up.
// One camera is the active game camera: the enabled one with the highest depth, and among
// those the one enabled (or made active) last. A camera with a blend time, on becoming active,
// glides from the previous view to its own by position, rotation and field of view.
//
//   {"type": "Camera", "fieldOfView": 60, "nearClip": 0.3, "farClip": 1000,
//    "clearColor": "#30507A", "clear": "Color", "depth": 0, "blendTime": 0}
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace vd {

VD_ENUM(CameraClear, int, Color, DepthOnly)

struct ViewRay {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  VD_TYPE(Camera, Component)
 public:
  static void Describe(TypeBuilder<Camera>& t);

  // The active game camera, or null.
  static Camera* Active();
  // Makes this camera the active one among the enabled cameras of its depth.
  void MakeActive();
  bool IsActiveCamera() const { return Active() == this; }

  float FieldOfView() const { return _fieldOfView; }  // vertical, degrees
  void SetFieldOfView(float degrees) { _fieldOfView = std::clamp(degrees, 1.0f, 179.0f); }
  float NearClip() const { return _nearClip; }
  void SetNearClip(float d) { _nearClip = d; }
  float FarClip() const { return _farClip; }
  void SetFarClip(float d) { _farClip = d; }
  Color ClearColor() const { return _clearColor; }
  void SetClearColor(Color c) { _clearColor = c; }
  CameraClear Clear() const { return _clear; }
  void SetClear(CameraClear c) { _clear = c; }
  int Depth() const { return _depth; }
  void SetDepth(int depth) { _depth = depth; }
  float BlendTime() const { return _blendTime; }
  void SetBlendTime(float seconds) { _blendTime = std::max(0.0f, seconds); }

  // Width over height of the screen.
  float Aspect() const;
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;

  // Screen points are in pixels from the lower left corner.
  ViewRay ScreenPointToRay(Vec2 screen) const;
  // `screen.z` is the distance in front of the camera along its view axis.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // z of the result is the distance in front of the camera along its view axis.
  Vec3 WorldToScreenPoint(Vec3 world) const;

  uint64_t ActivationStamp() const { return _stamp; }

  // Matrices of a view from a pose (shared with the drawing of blended views).
  static Mat4 ViewFrom(Vec3 position, Quat rotation);
  static Mat4 ProjectionFor(float fovDegrees, float aspect, float nearClip, float farClip);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float _fieldOfView = 60;
  float _nearClip = 0.3f;
  float _farClip = 1000;
  Color _clearColor{0.19f, 0.3f, 0.47f, 1};
  CameraClear _clear = CameraClear::Color;
  int _depth = 0;
  float _blendTime = 0;
  uint64_t _stamp = 0;
};

}  // namespace vd
