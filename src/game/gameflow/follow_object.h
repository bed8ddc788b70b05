// FollowObject: eases its object toward its target in the duel plane: x and y follow the
// target, z is drawn to 0. The factor is per frame, not per second.
#pragma once

#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/object/type_builder.h"

namespace game {

class FollowObject : public vd::Component {
  VD_TYPE(FollowObject, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<FollowObject>& t);

  // The target comes from the scene; this call changes nothing.
  void SetTargert(vd::Transform* target) { (void)target; }

 protected:
  void OnAfterFrame() override;

 private:
  vd::Ref<vd::Transform> _target;
  float _valueLerp = 0;
};

}  // namespace game
