// RigidBody: makes its object (and the colliders on it and below it that have no nearer body)
// one simulated body. Dynamic bodies move under gravity, forces and contacts and write their
// world pose back into the transform after each step; kinematic bodies follow their transform
// (teleported each step it changed) and push dynamic bodies without being pushed.
//
// Units: mass in kilograms, forces in newtons, drag as the fraction-per-second rate k of
// dv/dt = -k v, sleep thresholds as speeds (units/s and radians/s).
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/physics/physics_world.h"

namespace vd {

// How AddForce and AddTorque act. Continuous: a force applied during exactly one fixed step
// (delta-v = F * dt / m). Impulse: delta-v = F / m at once. VelocityChange: delta-v = F at once.
VD_ENUM(ForceMode, int, Continuous, Impulse, VelocityChange)

// Continuous sweeps fast dynamic bodies so that they do not pass through thin colliders.
VD_ENUM(CollisionDetection, int, Discrete, Continuous)

namespace detail {
struct BodyRec;
}

class RigidBody : public Component {
  VD_TYPE(RigidBody, Component)
 public:
  static void Describe(TypeBuilder<RigidBody>& t);
  RigidBody();
  ~RigidBody() override;

  float Mass() const { return _mass; }
  void SetMass(float mass);  // must be > 0
  bool IsKinematic() const { return _isKinematic; }
  // Switching to dynamic starts the body at rest (zero velocity), awake.
  void SetKinematic(bool kinematic);
  bool UsesGravity() const { return _useGravity; }
  void SetUseGravity(bool use);
  float Drag() const { return _drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag);
  CollisionDetection GetCollisionDetectionMode() const { return _collisionDetection; }
  void SetCollisionDetectionMode(CollisionDetection mode);
  // A block of boxes (the cubes of a broken body): when every box collider of the body shares
  // the body's axes, they collide as the one box around them, which costs what one box costs.
  // Each collider still answers ray casts, overlaps and trigger contacts where its own box is
  // met (the contact's or hit's point decides).
  bool MergesBoxes() const { return _mergeBoxes; }
  void SetMergeBoxes(bool merge);

  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  Vec3 AngularVelocity() const;  // radians per second
  void SetAngularVelocity(Vec3 velocity);
  // Ignored on kinematic bodies.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Continuous);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Continuous);

  // The body's world pose as simulated (its object's origin), or the transform's before the
  // body takes part in the simulation.
  Vec3 Position() const;
  Quat Rotation() const;

  // A dynamic body falls asleep when its speeds stay under these for 0.4 s, even in a heap of
  // bodies that still move; it wakes when pushed, moved or touched by something faster.
  float SleepLinearThreshold() const { return _sleepLinear; }
  float SleepAngularThreshold() const { return _sleepAngular; }
  void SetSleepThresholds(float linear, float angular);
  bool IsSleeping() const;
  void WakeUp();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct PhysicsWorld::Impl;
  void Apply();  // pushes changed settings to the simulated body

  float _mass = 1.0f;
  bool _isKinematic = false;
  bool _useGravity = true;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  CollisionDetection _collisionDetection = CollisionDetection::Discrete;
  bool _mergeBoxes = false;
  float _sleepLinear = 0.1f;
  float _sleepAngular = 0.5f;

  PhysicsWorld* _world = nullptr;
  detail::BodyRec* _rec = nullptr;
};

}  // namespace vd
