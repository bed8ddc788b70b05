// Joints tie the body on their object to a connected body (or, with none, to the world).
// The relative placement of the two bodies when the joint first takes part is its rest
// placement; limits are measured from it. Linked bodies do not collide with each other.
// A joint on an object without a body logs a warning naming the object and does nothing.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/physics/physics_world.h"

namespace vd {

class RigidBody;

namespace detail {
struct JointRec;
}

class Joint : public Component {
  VD_TYPE(Joint, Component)
 public:
  static void Describe(TypeBuilder<Joint>& t);
  ~Joint() override;

  RigidBody* ConnectedBody() const { return _connectedBody.Get(); }
  void SetConnectedBody(RigidBody* body);
  // The pivot in this object's local space.
  Vec3 Anchor() const { return _anchor; }
  void SetAnchor(Vec3 anchor);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Called by setters: the joint is made again from the current placement.
  void SettingsChanged();

  Ref<RigidBody> _connectedBody;
  Vec3 _anchor{0};

 private:
  friend struct PhysicsWorld::Impl;
  PhysicsWorld* _world = nullptr;
  detail::JointRec* _rec = nullptr;
};

// A ball joint with limits for a limb: twist about `axis` between the low and high limits,
// swing about `swingAxis` within swing 1 and about the third axis within swing 2. Degrees.
class CharacterJoint : public Joint {
  VD_TYPE(CharacterJoint, Joint)
 public:
  static void Describe(TypeBuilder<CharacterJoint>& t);

  Vec3 Axis() const { return _axis; }
  void SetAxis(Vec3 axis);
  Vec3 SwingAxis() const { return _swingAxis; }
  void SetSwingAxis(Vec3 axis);
  float LowTwistLimit() const { return _lowTwistLimit; }
  float HighTwistLimit() const { return _highTwistLimit; }
  void SetTwistLimits(float low, float high);
  float Swing1Limit() const { return _swing1Limit; }
  float Swing2Limit() const { return _swing2Limit; }
  void SetSwingLimits(float swing1, float swing2);

 private:
  friend struct PhysicsWorld::Impl;
  Vec3 _axis{1, 0, 0};
  Vec3 _swingAxis{0, 1, 0};
  float _lowTwistLimit = -20.0f;
  float _highTwistLimit = 70.0f;
  float _swing1Limit = 40.0f;
  float _swing2Limit = 40.0f;
};

// Keeps the two bodies in their rest placement.
class FixedJoint : public Joint {
  VD_TYPE(FixedJoint, Joint)
};

}  // namespace vd
