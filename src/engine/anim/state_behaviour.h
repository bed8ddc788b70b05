// StateBehaviour: a script attached to a state or to a state machine of an animator
// controller. Every animator makes its own copies from the controller's configured values, so
// a behaviour may keep state per animator. Attached to a state, its enter hook runs when the
// animator enters that state and its exit hook when it leaves it; attached to a state machine,
// when the animator enters the machine (from a state outside it) and when it leaves it.
//
//   class SetRandomSpeed : public vd::StateBehaviour {
//     VD_TYPE(SetRandomSpeed, vd::StateBehaviour)
//    public:
//     static void Describe(vd::TypeBuilder<SetRandomSpeed>& t);   // configured fields
//     void OnEnter(vd::Animator& animator) override;
//   };
//   VD_REGISTER(SetRandomSpeed)   // in the source file
#pragma once

#include "engine/object/object.h"
#include "engine/object/type_builder.h"

namespace vd {

class Animator;

class StateBehaviour : public EngineObject {
  VD_TYPE(StateBehaviour, EngineObject)
 public:
  virtual void OnEnter(Animator& animator) { (void)animator; }
  virtual void OnExit(Animator& animator) { (void)animator; }
};

}  // namespace vd
