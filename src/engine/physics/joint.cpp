/*
 * Joints register with the current physics world when enabled and leave it when disabled or
 * destroyed. Each setter stores its value and calls SettingsChanged, which queues the joint so
 * that its constraint is made again at a later flush. CharacterJoint adds axes and limits to this,
 * FixedJoint no settings.
 */
#include "engine/physics/joint.h"

#include "engine/physics/bullet_world.h"
#include "engine/physics/rigid_body.h"

namespace vd {

void Joint::Describe(TypeBuilder<Joint>& t) {
  t.Field("connectedBody", &Joint::_connectedBody);
  t.Field("anchor", &Joint::_anchor);
}
VD_REGISTER(Joint)

Joint::~Joint() {
  if (_world && _rec) _world->Internal().RemoveJoint(*this);
}

void Joint::OnEnable() {
  _world = PhysicsWorld::Current();
  if (_world) _world->Internal().AddJoint(*this);
}

void Joint::OnDisable() {
  if (_world) _world->Internal().RemoveJoint(*this);
  _world = nullptr;
}

void Joint::SettingsChanged() {
  // JointChanged also forgets the rest placement, so even a new limit set on a bent limb makes its
  // present pose the one that limits are measured from.
  if (_world && _rec) _world->Internal().JointChanged(*this);
}

void Joint::SetConnectedBody(RigidBody* body) {
  _connectedBody = Ref<RigidBody>(body);
  SettingsChanged();
}

void Joint::SetAnchor(Vec3 anchor) {
  _anchor = anchor;
  SettingsChanged();
}

void CharacterJoint::Describe(TypeBuilder<CharacterJoint>& t) {
  t.Field("axis", &CharacterJoint::_axis);
  t.Field("swingAxis", &CharacterJoint::_swingAxis);
  t.Field("lowTwistLimit", &CharacterJoint::_lowTwistLimit);
  t.Field("highTwistLimit", &CharacterJoint::_highTwistLimit);
  t.Field("swing1Limit", &CharacterJoint::_swing1Limit);
  t.Field("swing2Limit", &CharacterJoint::_swing2Limit);
}
VD_REGISTER(CharacterJoint)

void CharacterJoint::SetAxis(Vec3 axis) {
  _axis = axis;
  SettingsChanged();
}

void CharacterJoint::SetSwingAxis(Vec3 axis) {
  _swingAxis = axis;
  SettingsChanged();
}

void CharacterJoint::SetTwistLimits(float low, float high) {
  _lowTwistLimit = low;
  _highTwistLimit = high;
  SettingsChanged();
}

void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
  _swing1Limit = swing1;
  _swing2Limit = swing2;
  SettingsChanged();
}

VD_REGISTER(FixedJoint)

}  // namespace vd
