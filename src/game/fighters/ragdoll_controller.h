// RagdollController: the rag doll of one skin, on its skeleton: rigid bodies and colliders on
// the bones, joined by character joints. It is off from the moment it wakes (kinematic bodies
// that follow the animated bones, colliders off, the animator on); switched on, physics takes
// the skeleton over from the animator and the voxel body follows the bones as always.
//
// It takes the bodies and colliders of the active objects below it when it wakes, so weapons
// and anything else with a body below the bones must be switched off then. Without a root body
// configured it takes the first body it found, with a warning.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

#include <vector>

namespace game {

class RagdollController : public vd::Component {
  VD_TYPE(RagdollController, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<RagdollController>& t);

  void SetActiveRagdoll(bool b);
  // To every body in turn, acting over the next physics step (mass dependent).
  void AddForce(vd::Vec3 force);
  void AddTorque(vd::Vec3 torque);
  // Every body back to its local position from when it woke; rotations stay.
  void ResetPosition();
  vd::RigidBody* RootIK() const { return _rootIK.Get(); }

  const std::vector<vd::Ref<vd::RigidBody>>& Bodies() const { return _rigidbodys; }
  const std::vector<vd::Ref<vd::Collider>>& Colliders() const { return _colliders; }
  vd::Animator* Anim() const { return _myAnim.Get(); }

  // --- authoring commands ---
  void ActiveRagdoll_Editor() { SetActiveRagdoll(true); }
  void SetCollsionDetectionMode();
  void RemoveRigidbodyCollider();

 protected:
  void OnCreate() override;

 private:
  vd::Ref<vd::RigidBody> _rootIK;
  std::vector<vd::Ref<vd::RigidBody>> _rigidbodys;
  std::vector<vd::Ref<vd::Collider>> _colliders;
  std::vector<vd::Vec3> _originPoses;
  vd::Ref<vd::Animator> _myAnim;
};

}  // namespace game
