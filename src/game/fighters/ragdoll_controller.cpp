/*
 * Switches a fighter's body between animation and physics. OnCreate collects the bodies and
 * colliders below this object with the bodies' starting positions, then puts everything in the
 * animated state. SetActiveRagdoll changes bodies, colliders and animator together, and forces are
 * meant for the time after it was called with true. RemoveRigidbodyCollider takes the parts away
 * for good and empties the lists the other methods loop over.
 */
#include "game/fighters/ragdoll_controller.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/scene/world.h"

namespace game {

void RagdollController::Describe(vd::TypeBuilder<RagdollController>& t) {
  t.Field("_rootIK", &RagdollController::_rootIK);
  t.Method("SetActiveRagdoll", &RagdollController::SetActiveRagdoll);
  t.Method("ResetPosition", &RagdollController::ResetPosition);
  t.Method("ActiveRagdoll_Editor", &RagdollController::ActiveRagdoll_Editor);
  t.Method("SetCollsionDetectionMode", &RagdollController::SetCollsionDetectionMode);
  t.Method("RemoveRigidbodyCollider", &RagdollController::RemoveRigidbodyCollider);
}
VD_REGISTER(RagdollController)

void RagdollController::OnCreate() {
  _myAnim = vd::Ref<vd::Animator>(GetComponentInParent<vd::Animator>());
  _rigidbodys.clear();
  _colliders.clear();
  _originPoses.clear();
  for (vd::RigidBody* b : GetObject().GetComponentsInChildren<vd::RigidBody>()) {
    _rigidbodys.emplace_back(b);
    // Pushed together with the body, so index i means the same part in both lists; ResetPosition
    // relies on that.
    _originPoses.push_back(b->GetTransform().LocalPosition());
  }
  for (vd::Collider* c : GetObject().GetComponentsInChildren<vd::Collider>()) _colliders.emplace_back(c);
  // A configured root is kept; otherwise the first body found takes its place.
  if (!_rootIK && !_rigidbodys.empty()) {
    _rootIK = _rigidbodys.front();
    vd::Log::Warning("RagdollController '{}': no root body; '{}' stands in", GetObject().Name(),
                     _rootIK->GetObject().Name());
  } else if (!_rootIK) {
    vd::Log::Warning("RagdollController '{}': no bodies below it; the rag doll does nothing", GetObject().Name());
  }
  // Needs the lists filled above, and its reset uses the positions just stored.
  SetActiveRagdoll(false);
}

void RagdollController::SetActiveRagdoll(bool b) {
  for (auto& body : _rigidbodys) {
    if (!body) continue;
    body->SetKinematic(!b);
    // Clears leftover speed, so a launch depends on its force alone.
    body->SetVelocity(vd::Vec3(0));
  }
  for (auto& c : _colliders) {
    if (c) c->SetEnabled(b);
  }
  // The animator is on exactly when physics is off, so the two do not fight over the bones.
  if (vd::Animator* a = _myAnim.Get()) a->SetEnabled(!b);
  // Only switching off resets; a rag doll that is switched on starts from where the animation left
  // it.
  if (!b) ResetPosition();
}

void RagdollController::AddForce(vd::Vec3 force) {
  for (auto& body : _rigidbodys) {
    // Each body gets the full force, not a share: with 10 bodies, a force of 200 adds up to 2000.
    if (body) body->AddForce(force, vd::ForceMode::Continuous);
  }
}

void RagdollController::AddTorque(vd::Vec3 torque) {
  for (auto& body : _rigidbodys) {
    if (body) body->AddTorque(torque, vd::ForceMode::Continuous);
  }
}

void RagdollController::ResetPosition() {
  for (size_t i = 0; i < _rigidbodys.size() && i < _originPoses.size(); ++i) {
    if (_rigidbodys[i]) _rigidbodys[i]->GetTransform().SetLocalPosition(_originPoses[i]);
  }
}

void RagdollController::SetCollsionDetectionMode() {
  for (vd::RigidBody* b : GetObject().GetComponentsInChildren<vd::RigidBody>(true)) {
    b->SetCollisionDetectionMode(vd::CollisionDetection::Continuous);
  }
}

void RagdollController::RemoveRigidbodyCollider() {
  // Components go at the end of the frame (the engine destroys at once only whole objects).
  for (vd::RigidBody* b : GetObject().GetComponentsInChildren<vd::RigidBody>(true)) vd::Destroy(b);
  for (vd::Collider* c : GetObject().GetComponentsInChildren<vd::Collider>(true)) vd::Destroy(c);
  // Emptied at once, since the components last until the end of the frame and a call before then
  // would still reach them.
  _rigidbodys.clear();
  _colliders.clear();
  _originPoses.clear();
  _rootIK.Reset();
}

}  // namespace game
