// CharacterIK: one bone of the pose rig. It keeps the bone's local placement at the last
// Record and moves the bone toward a target by a fraction of the way that is left.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace game {

class CharacterIK : public vd::Component {
  VD_TYPE(CharacterIK, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<CharacterIK>& t);

  void Record();
  // Toward the recorded values, by `percent` clamped to [0, 1].
  void LoadPos(float percent);
  void LoadRot(float percent);
  // Toward the given target.
  void LoadPos(vd::Vec3 target, float percent);
  void LoadRot(vd::Quat target, float percent);

  vd::Vec3 SavePos() const { return _savePos; }
  vd::Quat SaveRot() const { return _saveRot; }

 private:
  vd::Vec3 _savePos{0};
  vd::Quat _saveRot{0, 0, 0, 0};  // all zero until the first Record
};

}  // namespace game
