// CameraController: a rig that follows a target (per frame, or per physics step for a body
// driven by physics), orbits it, zooms by a size factor, and glides to a given view. Nothing in
// the game calls it; a scene places and configures it where it wants one.
#pragma once

#include "engine/core/math.h"
#include "engine/object/transform.h"
#include "game/core/singleton.h"

#include <functional>

namespace game {

class CameraController : public Singleton<CameraController> {
  VD_TYPE(CameraController, Singleton<CameraController>)
 public:
  static void Describe(vd::TypeBuilder<CameraController>& t);

  void SetTarget(vd::Transform* target, bool isPhysicTarget, bool isLookInTarget);
  void SetActiveFollow(bool b) { _isActiveFollow = b; }
  void SetActiveRotateAround(bool b) { _isRotateAround = b; }
  void SetSpeedFollow(float val) { _speedFollow = val; }
  // Stops following and glides to `posCam`'s position and angles over `time` seconds;
  // `callBack` (when set) runs when the move ends.
  void MoveToPosCam(vd::Transform* posCam, float time, std::function<void()> callBack = nullptr);
  // The offset becomes the one of the first frame plus `_offsetBySize` per unit of size above 1.
  void ZoomBySize(float size);

  vd::Vec3 Offset() const { return _offset; }
  bool IsActiveFollow() const { return _isActiveFollow; }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

 private:
  vd::Ref<vd::Transform> _target;
  vd::Vec3 _offset{0};
  vd::Vec3 _wantedRotation{0};
  float _speedFollow = 0;
  float _speedFollowPhysic = 0;
  bool _isKeepPosX = false;
  bool _isKeepPosY = false;
  float _speedRotateAround = 0;
  vd::Vec3 _offsetBySize{0};
  bool _isActiveFollow = false;
  bool _isRotateAround = false;
  bool _isLookInTarget = false;
  bool _isPhysicTarget = false;
  float _initPosX = 0;
  float _initPosY = 0;
  vd::Vec3 _initOffset{0};
};

}  // namespace game
