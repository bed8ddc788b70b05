// Components that react to physics: a notification when the player touches, and a random
// push at the first frame.
#pragma once

#include "engine/core/math.h"
#include "engine/event/configured_event.h"
#include "engine/object/component.h"

namespace vd {
class RigidBody;
}

namespace game {

class CheckTriggerWithPlayer : public vd::Component {
  VD_TYPE(CheckTriggerWithPlayer, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<CheckTriggerWithPlayer>& t);
  vd::ConfiguredEvent<> OnTriggerWithPlayer;

 protected:
  void OnTriggerContact(vd::Collider& other) override;
};

class AddRandomForceAtStart : public vd::Component {
  VD_TYPE(AddRandomForceAtStart, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<AddRandomForceAtStart>& t);
  vd::Vec3 _dirRandom1{0};
  vd::Vec3 _dirRandom2{0};
  float _forceValue = 0;
  vd::Ref<vd::RigidBody> _rigidbody;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
};

}  // namespace game
