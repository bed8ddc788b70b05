/*
 * Holds a body's settings and passes them, with forces and velocities, to its record in the
 * physics world. Setters store the value first and then notify the world, which reads it back from
 * the component. Calls that need the simulated body go through Live, which applies pending changes
 * before handing it out. Without a world or record, settings are still kept, velocities read as
 * zero, poses come from the transform, and forces are dropped.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/fail.h"
#include "engine/object/scene_object.h"
#include "engine/physics/bullet_world.h"

#include <cmath>

namespace vd {

void RigidBody::Describe(TypeBuilder<RigidBody>& t) {
  t.Property("mass", &RigidBody::Mass, &RigidBody::SetMass);
  t.Property("isKinematic", &RigidBody::IsKinematic, &RigidBody::SetKinematic);
  t.Property("useGravity", &RigidBody::UsesGravity, &RigidBody::SetUseGravity);
  t.Property("drag", &RigidBody::Drag, &RigidBody::SetDrag);
  t.Property("angularDrag", &RigidBody::AngularDrag, &RigidBody::SetAngularDrag);
  t.Property("collisionDetection", &RigidBody::GetCollisionDetectionMode, &RigidBody::SetCollisionDetectionMode);
  t.Property("mergeBoxes", &RigidBody::MergesBoxes, &RigidBody::SetMergeBoxes);
  t.Field("sleepLinearThreshold", &RigidBody::_sleepLinear);
  t.Field("sleepAngularThreshold", &RigidBody::_sleepAngular);
}
VD_REGISTER(RigidBody)

namespace {
// The Bullet body, made first if changes are pending; null outside the simulation.
btRigidBody* Live(PhysicsWorld* world, detail::BodyRec*& rec) {
  if (!world || !rec) return nullptr;
  // Only pending changes to the body itself cause a Prepare. A transform that merely moved does
  // not, so Position can still give the last simulated pose.
  if (!rec->body || rec->dirty || rec->switchQueued) world->Internal().Prepare();
  return rec ? rec->body.get() : nullptr;
}
}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
  // OnDisable clears _world, so after a normal disable nothing is left to remove here.
  if (_world && _rec) _world->Internal().RemoveBody(*this);
}

void RigidBody::OnEnable() {
  // The world is remembered so that OnDisable removes the body from the one it joined, even if
  // Current has changed since.
  _world = PhysicsWorld::Current();
  if (_world) _world->Internal().AddBody(*this);
}

void RigidBody::OnDisable() {
  if (_world) _world->Internal().RemoveBody(*this);
  _world = nullptr;
}

void RigidBody::Apply() {
  // Only the record is passed, so members must be written before this call.
  if (_world && _rec) _world->Internal().BodySettingsChanged(*_rec);
}

void RigidBody::SetMass(float mass) {
  // NaN fails every comparison, so !(mass > 0) catches it where mass <= 0 would not.
  VD_FAIL_IF(!(mass > 0) || !std::isfinite(mass), "RigidBody on '{}': mass {} must be above 0; it stays {}",
             GetObject().Name(), mass, _mass);
  _mass = mass;
  Apply();
}

void RigidBody::SetKinematic(bool kinematic) {
  // Repeating the current value does nothing, so SetKinematic(false) on a moving dynamic body
  // keeps its velocity.
  if (_isKinematic == kinematic) return;
  _isKinematic = kinematic;
  if (_world && _rec) _world->Internal().SetKinematic(*_rec, kinematic);
}

void RigidBody::SetUseGravity(bool use) {
  _useGravity = use;
  Apply();
}

void RigidBody::SetDrag(float drag) {
  VD_FAIL_IF(!(drag >= 0) || !std::isfinite(drag), "RigidBody on '{}': drag {} must be 0 or more", GetObject().Name(),
             drag);
  _drag = drag;
  Apply();
}

void RigidBody::SetAngularDrag(float drag) {
  VD_FAIL_IF(!(drag >= 0) || !std::isfinite(drag), "RigidBody on '{}': angular drag {} must be 0 or more",
             GetObject().Name(), drag);
  _angularDrag = drag;
  Apply();
}

void RigidBody::SetCollisionDetectionMode(CollisionDetection mode) {
  _collisionDetection = mode;
  Apply();
}

void RigidBody::SetMergeBoxes(bool merge) {
  if (_mergeBoxes == merge) return;
  _mergeBoxes = merge;
  // Merging changes the collision shape, not just a setting, so the body is queued instead of
  // going through Apply.
  if (_world && _rec) _world->Internal().Queue(*_rec);
}

void RigidBody::SetSleepThresholds(float linear, float angular) {
  VD_FAIL_IF(!(linear >= 0) || !(angular >= 0), "RigidBody on '{}': sleep thresholds must be 0 or more",
             GetObject().Name());
  _sleepLinear = linear;
  _sleepAngular = angular;
  Apply();
}

Vec3 RigidBody::Velocity() const {
  // A const method cannot bind _rec to Live's non-const reference, hence the local copy.
  auto* rec = _rec;
  btRigidBody* b = Live(_world, rec);
  return b ? detail::ToVec(b->getLinearVelocity()) : Vec3(0);
}

void RigidBody::SetVelocity(Vec3 velocity) {
  btRigidBody* b = Live(_world, _rec);
  // One test on the sum covers all three components: NaN spreads, and infinity plus minus infinity
  // is NaN.
  if (!b || _rec->kinematic || !std::isfinite(velocity.x + velocity.y + velocity.z)) return;
  // Wake first, since a frozen body is held static. A zero velocity does not wake a sleeping body.
  if (glm::length(velocity) > 0) _world->Internal().Wake(*_rec);
  b->setLinearVelocity(detail::ToBt(velocity));
}

Vec3 RigidBody::AngularVelocity() const {
  auto* rec = _rec;
  btRigidBody* b = Live(_world, rec);
  return b ? detail::ToVec(b->getAngularVelocity()) : Vec3(0);
}

void RigidBody::SetAngularVelocity(Vec3 velocity) {
  btRigidBody* b = Live(_world, _rec);
  if (!b || _rec->kinematic || !std::isfinite(velocity.x + velocity.y + velocity.z)) return;
  if (glm::length(velocity) > 0) _world->Internal().Wake(*_rec);
  b->setAngularVelocity(detail::ToBt(velocity));
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
  btRigidBody* b = Live(_world, _rec);
  if (!b || _rec->kinematic || !std::isfinite(force.x + force.y + force.z)) return;
  // Must precede the force: a frozen body has zero mass set, which Bullet treats as immovable, so
  // a force or impulse would have no effect.
  _world->Internal().Wake(*_rec);
  btVector3 f = detail::ToBt(force);
  // With mass 2, a vector of length 10 and a step of 0.02 s, Continuous adds 0.1 to the speed,
  // Impulse 5 and VelocityChange 10. Continuous forces add up until the step.
  switch (mode) {
    case ForceMode::Continuous:
      b->applyCentralForce(f);
      break;  // cleared after the next step
    case ForceMode::Impulse:
      b->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      b->setLinearVelocity(b->getLinearVelocity() + f);
      break;
  }
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
  btRigidBody* b = Live(_world, _rec);
  if (!b || _rec->kinematic || !std::isfinite(torque.x + torque.y + torque.z)) return;
  _world->Internal().Wake(*_rec);
  btVector3 t = detail::ToBt(torque);
  switch (mode) {
    case ForceMode::Continuous:
      b->applyTorque(t);
      break;
    case ForceMode::Impulse:
      // Goes through the inverse inertia, so the spin gained depends on the body's shape and the
      // axis; VelocityChange skips that.
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + t);
      break;
  }
}

Vec3 RigidBody::Position() const {
  auto* rec = _rec;
  btRigidBody* b = Live(_world, rec);
  if (!b) return GetTransform().Position();
  // Bullet's pose is at the centre of mass. If that lies 1 above the origin of an unrotated body
  // and Bullet says y = 6, this returns y = 5.
  return detail::ToVec((b->getWorldTransform() * rec->comInverse).getOrigin());
}

Quat RigidBody::Rotation() const {
  auto* rec = _rec;
  btRigidBody* b = Live(_world, rec);
  if (!b) return GetTransform().Rotation();
  return detail::ToQuat((b->getWorldTransform() * rec->comInverse).getRotation());
}

bool RigidBody::IsSleeping() const {
  auto* rec = _rec;
  btRigidBody* b = Live(_world, rec);
  // Two kinds of sleep count: bodies frozen on their own, and Bullet's island sleep, which jointed
  // bodies use. Kinematic bodies are excluded because Step also marks them ISLAND_SLEEPING once
  // they stop moving.
  return b && !rec->kinematic && (rec->frozen || b->getActivationState() == ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
  if (Live(_world, _rec)) _world->Internal().Wake(*_rec);
}

}  // namespace vd
