// AdjustWeaponPos: slides a weapon object along its local x by where it points: the planar
// direction from its parent's parent to it, along -x, puts it at `_rangleX`.x, along +x at
// `_rangleX`.y, straight up or down halfway. Its local y and z stay as they were at its first
// frame. An object without a parent's parent (a broken weapon lets go of the hand) is left
// alone.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace game {

class AdjustWeaponPos : public vd::Component {
  VD_TYPE(AdjustWeaponPos, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<AdjustWeaponPos>& t);

 protected:
  void OnFirstFrame() override;
  void OnAfterFrame() override;

 private:
  vd::Vec2 _rangleX{0};
  vd::Vec3 _localPos{0};
};

}  // namespace game
