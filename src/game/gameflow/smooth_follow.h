// SmoothFollow: a chase view `distance` behind and `height` above its target, turning toward
// it and rising to its height with the given dampings (0: never), always looking at the
// target plus `offsetTarget`.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/object/type_builder.h"

namespace game {

class SmoothFollow : public vd::Component {
  VD_TYPE(SmoothFollow, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<SmoothFollow>& t);

  void SetTarget(vd::Transform* t) { target = vd::Ref<vd::Transform>(t); }

  // The signed turn, -180..180 degrees, that takes `from` to `to` the shorter way.
  static float ShorterTurn(float from, float to);

  vd::Ref<vd::Transform> target;
  vd::Vec3 offsetTarget{0};
  float distance = 10;
  float height = 5;
  float rotationDamping = 0;
  float heightDamping = 0;

 protected:
  void OnAfterFrame() override;
};

}  // namespace game
