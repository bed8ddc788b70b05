// RagdollLauncher: a developer stand-in for the bonus throw, until the player's fighter does
// it. It puts the fighter in `_skin` when it is created; `_delay` seconds after its first
// frame it switches the fighter's rag doll on and pushes every body once along the launch
// direction (0, 1, 2) with `_force`. A camera, when given, follows the thrown body from
// `_cameraOffset`.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/object/type_builder.h"
#include "game/fighters/character.h"

namespace game {

class RagdollLauncher : public vd::Component {
  VD_TYPE(RagdollLauncher, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<RagdollLauncher>& t);

  void Launch();
  bool Launched() const { return _launched; }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnAfterFrame() override;

 private:
  vd::Ref<Character> _fighter;
  TypeSkin _skin = TypeSkin::Blue;
  float _delay = 0.5f;
  float _force = 700;
  vd::Ref<vd::Transform> _camera;
  vd::Vec3 _cameraOffset{-7, 3.5f, -2};
  bool _launched = false;
};

}  // namespace game
