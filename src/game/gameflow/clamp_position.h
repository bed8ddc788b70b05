// ClampPosition: keeps its object's world x inside [_rangeX.x, _rangeX.y] at every physics
// step while `_isEnable`; y and z stay. The bonus stage's loose props use it to stay on the
// lane when the thrown body knocks them about.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace game {

class ClampPosition : public vd::Component {
  VD_TYPE(ClampPosition, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ClampPosition>& t);

 protected:
  void OnPhysicsStep() override;

 private:
  bool _isEnable = true;
  vd::Vec2 _rangeX{0};
};

}  // namespace game
