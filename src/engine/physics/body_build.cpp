// The flush: structural changes applied before a step or query. Attachments are resolved,
// colliders, bodies and joints made again when changed, kinematic switches applied together.
//
//   flush                     attachments, colliders, bodies, joints
//   settings of built bodies  mass and settings, kinematic switches, waking
#include "engine/physics/bullet_world.h"
#include "engine/physics/world_helpers.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

#include <algorithm>
#include <cmath>

namespace vd {

using detail::BodyRec;
using detail::ColliderRec;
using detail::JointRec;
using detail::ToBt;
using detail::ToQuat;
using detail::ToVec;
using namespace detail::helpers;

// --- flush ----------------------------------------------------------------------------------

BodyRec* PhysicsWorld::Impl::FindBodyFor(const ColliderRec& c) const {
  // The walk starts at the collider's own object, so a body there wins over one on a parent. A
  // RigidBody without a record is passed over and the search goes on upwards. Null means that no
  // body in the chain has a record.
  for (const SceneObject* o = c.object; o; o = o->ParentObject()) {
    for (auto& comp : o->Components()) {
      if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->_rec) return rb->_rec;
    }
  }
  return nullptr;
}

// Moves each flagged collider to the nearest body above it and keeps the lists of both bodies in
// step. The old body is queued here because RebuildCollider queues just the body the collider has
// by then.
void PhysicsWorld::Impl::ResolveAttachments() {
  attachPending = false;
  for (auto& up : colliders) {
    ColliderRec& c = *up;
    if (!c.needsAttach) continue;
    c.needsAttach = false;
    BodyRec* b = FindBodyFor(c);
    if (b == c.body) continue;
    if (c.body) {
      EraseValue(c.body->colliders, &c);
      EraseValue(c.body->solids, &c);
      Queue(*c.body);
    }
    c.body = b;
    if (b) b->colliders.push_back(&c);
    Queue(c);
  }
}

// Work runs down one chain: RebuildCollider queues its body, RebuildBody queues its joints. The
// loops go by index and read the size anew each time, so a list may grow while it is walked.
void PhysicsWorld::Impl::Flush() {
  if (attachPending) ResolveAttachments();
  // Colliders first: they decide which bodies need a new shape; bodies then decide the joints.
  for (size_t i = 0; i < dirtyColliders.size(); ++i) {
    ColliderRec* c = dirtyColliders[i];
    // Cleared before the rebuild, so that the record can be queued again from here on.
    c->queued = false;
    if (c->dirty) RebuildCollider(*c);
  }
  dirtyColliders.clear();
  for (size_t i = 0; i < dirtyBodies.size(); ++i) {
    BodyRec* b = dirtyBodies[i];
    b->queued = false;
    // A removed body can still be named in this list; its record lives until FreeRemovedBodies
    // below.
    if (b->dirty && !b->removed) RebuildBody(*b);
  }
  dirtyBodies.clear();
  ApplySwitches();
  for (size_t i = 0; i < dirtyJoints.size(); ++i) {
    JointRec* j = dirtyJoints[i];
    j->queued = false;
    if (j->dirty) RebuildJoint(*j);
  }
  dirtyJoints.clear();
  FreeRemovedBodies();
  // Comes last because bodies and collision objects point at their old shapes until the loops
  // above have given them new ones.
  retiredShapes.clear();
}

// Does nothing for a collider that is not in the world, so callers need not check. The triggers
// list names a collider just while its ghost object is in the world.
void PhysicsWorld::Impl::RemoveFromWorld(ColliderRec& c) {
  if (!c.inWorld) return;
  c.inWorld = false;
  world->removeCollisionObject(c.object3.get());
  EraseValue(triggers, &c);
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRec& b) {
  if (!b.inWorld) return;
  b.inWorld = false;
  world->RemoveBody(b.body.get(), b);
}

// Reads the component's settings again, makes a new shape if they changed, then decides how the
// collider takes part: with a Bullet object of its own, as a part of its body, or not at all.
void PhysicsWorld::Impl::RebuildCollider(ColliderRec& c) {
  c.dirty = false;
  Collider& comp = *c.component;
  const int oldLayer = c.layer;
  const Vec3 oldScale = c.builtScale;
  c.layer = c.object->Layer();
  c.trigger = comp.IsTrigger();
  c.builtScale = c.transform->LossyScale();
  ColliderShape desc = comp.Shape();
  c.center = desc.center;
  std::string problem = comp.Problem();
  if (problem.empty() && (!Finite(c.builtScale) || !Finite(desc.center))) problem = "its scale or center is not finite";
  // A collider that only moved to another body (a cube joining its block) keeps its shape.
  const bool sameShape = problem.empty() && c.shape && c.valid && oldLayer == c.layer && oldScale == c.builtScale &&
                         SameShape(desc, c.builtShape);
  c.builtShape = desc;
  // The old shape may still be in use by a Bullet object or a compound, so it is parked until the
  // end of the flush instead of freed here. A change of layer alone also leads to a new shape,
  // since the shape carries its layer as user index.
  if (c.shape && !sameShape) retiredShapes.push_back(std::move(c.shape));
  if (!problem.empty()) {
    if (problem != c.problem) {
      Log::Warning("{} on '{}': {}; it takes no part in physics", comp.TypeName(), c.object->Name(), problem);
    }
    c.problem = problem;
    c.valid = false;
  } else if (!sameShape) {
    c.problem.clear();
    c.shape = MakeShape(desc, c.builtScale);
    c.shape->setUserPointer(&layers);
    c.shape->setUserIndex(c.layer);
    c.valid = true;
  }

  // A valid trigger has its own ghost object even when attached to a body, and a valid solid
  // without a body becomes a static object. A solid with a body gets no object: RebuildBody puts
  // its shape into the body's.
  bool standalone = c.valid && (c.trigger || !c.body);
  c.onBodyTransform = !standalone && c.valid && c.body && c.body->transform == c.transform;
  // Out of the world before the object is reset or changed; if it stays standalone it is added
  // again below with the group and mask of its current layer.
  RemoveFromWorld(c);
  if (!standalone) {
    c.object3.reset();
  } else {
    bool isGhost = c.object3 && dynamic_cast<btGhostObject*>(c.object3.get());
    // An object of the wrong kind cannot be converted, so a collider whose trigger setting flipped
    // gets a new one.
    if (c.object3 && isGhost != c.trigger) c.object3.reset();
    if (!c.object3) {
      if (c.trigger) {
        c.object3 = std::make_unique<btGhostObject>();
      } else {
        c.object3 = std::make_unique<btCollisionObject>();
      }
    }
    btCollisionObject& o = *c.object3;
    o.setCollisionShape(c.shape.get());
    if (c.trigger) {
      o.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
      o.forceActivationState(DISABLE_DEACTIVATION);  // triggers are always looked at
    } else {
      o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      o.forceActivationState(ISLAND_SLEEPING);  // static: no work unless something moves by
    }
    o.setUserPointer(&c);
    o.setUserIndex(detail::kUserCollider);
    // Body ids start at 1, so 0 stands for no attached body.
    o.setUserIndex2(c.body ? c.body->id : 0);
    btTransform pose = PoseOf(*c.transform);
    // The rotation is the object's, but the origin is the shape's centre, which is given in the
    // object's local space.
    pose.setOrigin(ToBt(c.transform->TransformPoint(c.center)));
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    world->addCollisionObject(&o, static_cast<int>(physics::LayerBit(c.layer)), static_cast<int>(layers.Row(c.layer)));
    c.inWorld = true;
    if (c.trigger) triggers.push_back(&c);
  }
  // The body's solids, offsets, mass centre, group and mask all derive from its colliders, so it
  // has to be rebuilt after each of them.
  if (c.body) Queue(*c.body);
  changed = true;
}

// Needs the current shape and `kinematic` flag on the body: gravity and the sweep settings depend
// on them. Callers set both first.
void PhysicsWorld::Impl::ApplyBodySettings(BodyRec& b) {
  RigidBody& comp = *b.component;
  btRigidBody& rb = *b.body;
  // Bullet scales velocity by (1 - damping)^dt, so this form gives a decay of exp(-drag * dt)
  // whatever the step length. Drag 1 becomes damping 0.632, which leaves about 37% of the speed
  // after one second; negative drag counts as 0.
  rb.setDamping(1.0f - std::exp(-std::max(0.0f, comp._drag)), 1.0f - std::exp(-std::max(0.0f, comp._angularDrag)));
  rb.setSleepingThresholds(comp._sleepLinear, comp._sleepAngular);
  if (comp._useGravity) {
    // The flag decides whether Bullet's world may overwrite this body's gravity, so it is changed
    // together with the value.
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(b.kinematic ? btVector3(0, 0, 0) : ToBt(gravity));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  if (comp._collisionDetection == CollisionDetection::Continuous && !b.kinematic) {
    btVector3 lo, hi;
    rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 d = hi - lo;
    // The sweep is sized by the thinnest side: for extents 1 x 1 x 2 it starts at 0.5 of motion
    // per step, with a sphere of radius 0.4. The lower bound keeps the threshold above zero, which
    // would turn sweeping off.
    float smallest = std::max(1e-4f, std::min({d.x(), d.y(), d.z()}));
    rb.setCcdMotionThreshold(0.5f * smallest);
    rb.setCcdSweptSphereRadius(0.4f * smallest);
  } else {
    rb.setCcdMotionThreshold(0);
    rb.setCcdSweptSphereRadius(0);
  }
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyRec& b) {
  world->AddBody(b.body.get(), b, b.group, b.mask);
  b.inWorld = true;
  if (b.kinematic) {
    MarkMoved(b);
  } else {
    b.body->activate(true);
  }
}

void PhysicsWorld::Impl::MarkMoved(BodyRec& b) {
  // A kinematic body is active only while it moves, so that bodies resting on it can sleep.
  b.movedThisStep = true;
  // The flag keeps the body in the list once, however often it is marked.
  if (!b.inMovedList) {
    b.inMovedList = true;
    movedKinematic.push_back(&b);
  }
  if (b.body->getActivationState() != ACTIVE_TAG) b.body->forceActivationState(ACTIVE_TAG);
}

// Derives everything that depends on the colliders (shape, centre of mass, inertia, filter bits)
// and puts it on the Bullet body, which is created the first time and reused later. Joints are
// taken off first and queued, since their frames depend on the centre of mass.
void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
  b.dirty = false;
  // A copy, because DropConstraint erases from b.joints during the loop.
  auto users = b.joints;
  for (JointRec* j : users) {
    DropConstraint(*j);
    Queue(*j);
  }
  RemoveFromWorld(b);
  // The record's flag, the counter and user index 3, which IsFrozen reads, must change together.
  if (b.frozen) {
    b.frozen = false;
    --frozenBodies;
    b.body->setUserIndex3(0);
  }
  RigidBody& comp = *b.component;

  b.solids.clear();
  for (ColliderRec* c : b.colliders) {
    if (c->Solid()) b.solids.push_back(c);
  }
  // Ordered by serial, not by time of attachment. The compound's children are added in this order,
  // so child i is solids[i].
  std::sort(b.solids.begin(), b.solids.end(), [](auto* x, auto* y) { return x->serial < y->serial; });

  btTransform bodyPose = PoseOf(*b.transform);
  btTransform toBody = bodyPose.inverse();
  b.group = 0;
  b.mask = 0;
  for (ColliderRec* c : b.solids) {
    btTransform pose = PoseOf(*c->transform);
    pose.setOrigin(ToBt(c->transform->TransformPoint(c->center)));
    c->offset = toBody * pose;
    // The body is one object with one filter, so it gets the union of the bits of its parts'
    // layers.
    b.group |= static_cast<int>(physics::LayerBit(c->layer));
    b.mask |= static_cast<int>(layers.Row(c->layer));
  }

  btCollisionShape* shape = &emptyShape;
  std::unique_ptr<btCompoundShape> compound;
  b.merged = false;
  // The Bullet body may still use the old box, so it is retired before MergedBox gets the empty
  // pointer.
  if (b.mergedShape) retiredShapes.push_back(std::move(b.mergedShape));
  btTransform mergedPose;
  if (comp._mergeBoxes && b.solids.size() > 1 && MergedBox(b.solids, b.mergedShape, mergedPose)) {
    // One box around the block: the centre of mass at its middle.
    b.merged = true;
    b.com = mergedPose;
    shape = b.mergedShape.get();
  } else if (b.solids.size() == 1) {
    // One shape: the centre of mass sits in it, no compound needed.
    b.com = b.solids[0]->offset;
    shape = b.solids[0]->shape.get();
  } else if (b.solids.size() > 1) {
    btVector3 centroid(0, 0, 0);
    float total = 0;
    // The centre of mass is the mean of the part centres weighted by volume: volume 1 at x = 0 and
    // volume 3 at x = 4 give 12 / 4 = 3.
    for (ColliderRec* c : b.solids) {
      float v = VolumeOf(*c->shape);
      centroid += c->offset.getOrigin() * v;
      total += v;
    }
    b.com = btTransform(btQuaternion::getIdentity(), centroid / total);
    compound = std::make_unique<btCompoundShape>(b.solids.size() > 8, static_cast<int>(b.solids.size()));
    // Bullet takes a body's origin as its centre of mass, so the children are placed relative to
    // that point and not to the object's origin.
    btTransform comInv = b.com.inverse();
    for (ColliderRec* c : b.solids) compound->addChildShape(comInv * c->offset, c->shape.get());
    shape = compound.get();
  } else {
    b.com = btTransform::getIdentity();
  }
  b.comInverse = b.com.inverse();
  // The quaternions q and -q are the same rotation, so w counts as identity near 1 and near -1.
  b.comIsIdentity = b.com.getOrigin().length2() < 1e-12f && std::abs(std::abs(b.com.getRotation().w()) - 1) < 1e-7f;
  b.builtScale = b.transform->LossyScale();
  b.builtLayer = b.object->Layer();
  b.depth = DepthOf(b.transform);
  // Must come before the next line, while b.kinematic still holds the old state. A body built for
  // the first time is not counted as a switch.
  if (b.body && b.kinematic && !comp._isKinematic) ++toDynamic;
  b.kinematic = comp._isKinematic;

  float mass = comp._mass;
  b.inertia = btVector3(0, 0, 0);
  // Bullet's empty shape cannot compute an inertia. For a mass of 6 this gives 1 on each axis.
  if (shape == &emptyShape) {
    b.inertia = btVector3(1, 1, 1) * (mass / 6.0f);  // a unit cube's
  } else {
    shape->calculateLocalInertia(mass, b.inertia);
  }
  // Bullet wants zero mass for a kinematic body. b.inertia keeps the dynamic value, so that
  // SwitchKinematic can restore it without a rebuild.
  float useMass = b.kinematic ? 0.0f : mass;
  btVector3 useInertia = b.kinematic ? btVector3(0, 0, 0) : b.inertia;
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(useMass, nullptr, shape, useInertia);
    b.body = std::make_unique<btRigidBody>(info);
  } else {
    b.body->setCollisionShape(shape);
    b.body->setMassProps(useMass, useInertia);
  }
  // This frees the previous compound, so it has to follow setCollisionShape above.
  b.compound = std::move(compound);
  btRigidBody& rb = *b.body;
  int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
  // Bullet's transform is that of the centre of mass: the object's pose followed by the offset to
  // it.
  btTransform pose = bodyPose * b.com;
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);
  rb.updateInertiaTensor();
  rb.setUserPointer(&b);
  rb.setUserIndex(detail::kUserBody);
  rb.setUserIndex2(b.id);
  if (b.kinematic) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  }
  rb.setInterpolationLinearVelocity(rb.getLinearVelocity());
  rb.setInterpolationAngularVelocity(rb.getAngularVelocity());
  ApplyBodySettings(b);
  AddBodyToWorld(b);
  changed = true;
}

// Undoes what RebuildJoint linked, in the world and in both bodies' lists. A joint that was never
// built passes through unchanged.
void PhysicsWorld::Impl::DropConstraint(JointRec& j) {
  if (j.constraint) {
    world->removeConstraint(j.constraint.get());
    j.constraint.reset();
  }
  if (j.own) EraseValue(j.own->joints, &j);
  if (j.connected) EraseValue(j.connected->joints, &j);
  j.own = nullptr;
  j.connected = nullptr;
}

// Drops the old constraint first, so every early return below leaves the joint without one. It is
// tried again when something marks it dirty and queues it.
void PhysicsWorld::Impl::RebuildJoint(JointRec& j) {
  j.dirty = false;
  DropConstraint(j);
  Joint& comp = *j.component;
  SceneObject& object = comp.GetObject();
  RigidBody* ownBody = LiveBodyOn(object);
  RigidBody* connectedBody = comp.ConnectedBody();
  auto* character = dynamic_cast<CharacterJoint*>(&comp);

  std::string problem;
  if (!ownBody || !ownBody->_rec) {
    problem = "needs an enabled RigidBody on its object";
  } else if (connectedBody == ownBody) {
    problem = "is connected to its own body";
  } else if (character) {
    if (glm::length(character->_axis) < 1e-6f || !Finite(character->_axis))
      problem = "has a zero axis";
    else if (!Finite(character->_swingAxis))
      problem = "has a swing axis that is not finite";
    else if (character->_lowTwistLimit > character->_highTwistLimit)
      problem = "has a low twist limit above the high one";
  }
  if (!problem.empty()) {
    // Warns when the problem differs from the last one, so repeated rebuilds with the same bad
    // setting stay quiet.
    if (problem != j.problem)
      Log::Warning("{} on '{}' {}; the joint does nothing", comp.TypeName(), object.Name(), problem);
    j.problem = problem;
    return;
  }
  j.problem.clear();
  // A connected body that is not in the simulation (inactive or disabled) holds the joint back
  // until it is.
  BodyRec* own = ownBody->_rec;
  BodyRec* connected = connectedBody ? connectedBody->_rec : nullptr;
  if (connectedBody && !connected) return;
  if (!own->body || (connected && !connected->body)) return;
  Unfreeze(*own);
  if (connected) Unfreeze(*connected);

  Transform& t = comp.GetTransform();
  // Taken once, from the placement at that time. Later rebuilds reuse the stored frames, so a body
  // that has moved since does not shift the joint's rest pose.
  if (!j.hasRest) {
    Vec3 x = glm::normalize(t.TransformDirection(character ? character->_axis : Vec3(1, 0, 0)));
    Vec3 s = t.TransformDirection(character ? character->_swingAxis : Vec3(0, 1, 0));
    // Removes the part of the swing axis along the twist axis. With x = (1, 0, 0) and s = (1, 1,
    // 0), z becomes (0, 1, 0) and y = z cross x is (0, 0, -1).
    Vec3 z = s - x * glm::dot(s, x);
    // The swing axis is parallel to the twist axis or zero, so any perpendicular will do. The 0.9
    // test picks a helper axis that is not close to x itself.
    if (glm::length(z) < 1e-5f) {
      z = glm::cross(x, std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    }
    z = glm::normalize(z);
    Vec3 y = glm::cross(z, x);
    // btMatrix3x3 takes its values row by row; this order makes x, y and z the columns.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btTransform frame(basis, ToBt(t.TransformPoint(comp._anchor)));
    j.ownFrame = PoseOf(t).inverse() * frame;
    // Without a connected body the frame stays in world space, which matches Bullet's fixed body
    // at the origin.
    j.connectedFrame = connected ? PoseOf(*connected->transform).inverse() * frame : frame;
    j.hasRest = true;
  }
  // The stored frames are relative to the object origins, while Bullet expects them relative to
  // the centres of mass, which a rebuild can move.
  btTransform ownCom = own->comInverse * j.ownFrame;
  btTransform connectedCom = connected ? connected->comInverse * j.connectedFrame : j.connectedFrame;
  btRigidBody& a = connected ? *connected->body : btTypedConstraint::getFixedBody();
  btRigidBody& b = *own->body;
  if (character) {
    constexpr float kDeg = math::kDeg2Rad;
    float low = character->_lowTwistLimit, high = character->_highTwistLimit;
    // Bullet's twist limit is symmetric: turn the reference by the middle of the range.
    btTransform mid(btQuaternion(btVector3(1, 0, 0), 0.5f * (low + high) * kDeg));
    auto cone = std::make_unique<btConeTwistConstraint>(a, b, connectedCom * mid, ownCom);
    float swing1 = std::clamp(character->_swing1Limit, 0.0f, 179.0f) * kDeg;
    float swing2 = std::clamp(character->_swing2Limit, 0.0f, 179.0f) * kDeg;
    // Limits of -20 and 70 degrees give a reference turned by 25 and a symmetric limit of 45,
    // which covers the same range.
    cone->setLimit(swing1, swing2, 0.5f * (high - low) * kDeg);
    j.constraint = std::move(cone);
  } else {
    j.constraint = std::make_unique<btFixedConstraint>(a, b, connectedCom, ownCom);
  }
  // The second argument turns off collisions between the two linked bodies.
  world->addConstraint(j.constraint.get(), true);
  j.own = own;
  j.connected = connected;
  own->joints.push_back(&j);
  if (connected) connected->joints.push_back(&j);
  own->body->activate(true);
  changed = true;
}

// --- settings of built bodies ---------------------------------------------------------------

void PhysicsWorld::Impl::BodySettingsChanged(BodyRec& b) {
  // A body that is not built yet or waits for a rebuild gets these settings from RebuildBody.
  if (!b.body || b.dirty) return;
  Unfreeze(b);
  RigidBody& comp = *b.component;
  btCollisionShape* shape = b.body->getCollisionShape();
  if (shape == &emptyShape) {
    b.inertia = btVector3(1, 1, 1) * (comp._mass / 6.0f);
  } else {
    // Computed for kinematic bodies too, although it is not applied to them: a later switch to
    // dynamic uses the stored value.
    shape->calculateLocalInertia(comp._mass, b.inertia);
  }
  if (!b.kinematic) {
    b.body->setMassProps(comp._mass, b.inertia);
    b.body->updateInertiaTensor();
  }
  ApplyBodySettings(b);
  if (!b.kinematic) b.body->activate(true);
  changed = true;
}

void PhysicsWorld::Impl::SetKinematic(BodyRec& b, bool kinematic) {
  (void)kinematic;  // the component holds the wish; the flush compares it with the body
  // One entry is enough, since the wish is read when the switch is applied. A body flipped to
  // kinematic and back before the flush is left as it was.
  if (b.switchQueued) return;
  b.switchQueued = true;
  toSwitch.push_back(&b);
  changed = true;
}

// The switches queued since the last flush, together: a fighter that breaks switches a
// thousand cubes, and each switch alone would search Bullet's body list and the broadphase.
void PhysicsWorld::Impl::ApplySwitches() {
  if (toSwitch.empty()) return;
  refreshProxies.clear();
  for (size_t i = 0; i < toSwitch.size(); ++i) {
    BodyRec& b = *toSwitch[i];
    b.switchQueued = false;
    if (!b.removed) SwitchKinematic(b, refreshProxies);
  }
  toSwitch.clear();
  // One call for all switched bodies, after the loop has collected their proxies.
  broadphase->Refresh(refreshProxies);
}

void PhysicsWorld::Impl::SwitchKinematic(BodyRec& b, std::vector<btBroadphaseProxy*>& refresh) {
  const bool kinematic = b.component->_isKinematic;
  if (!b.body || b.dirty || b.kinematic == kinematic) return;  // a rebuild reads the wish itself
  if (b.object->Layer() != b.builtLayer) {
    // A new layer along with the switch (cubes that start colliding when they break).
    for (ColliderRec* c : b.colliders) {
      // Parts on child objects have layers of their own, so just the colliders on the body's own
      // object are queued.
      if (c->transform == b.transform) Queue(*c);
    }
    Queue(b);
    return;
  }
  if (b.frozen) {
    b.frozen = false;
    --frozenBodies;
    b.body->setUserIndex3(0);
  }
  b.kinematic = kinematic;
  if (!kinematic) ++toDynamic;
  btRigidBody& rb = *b.body;
  // Switched in place: taking the body out of the world and back would sweep the whole pair
  // cache.
  if (kinematic) {
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.inWorld) world->StopSimulating(b);
  } else {
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Uses the inertia stored by the last rebuild or settings change, as the Bullet body has had
    // zero mass until now.
    rb.setMassProps(b.component->_mass, b.inertia);
    if (b.inWorld) world->StartSimulating(&rb, b);
  }
  rb.updateInertiaTensor();
  // In both directions the body starts from rest, with no velocity or force left over from its
  // former state.
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  rb.clearForces();
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  b.awake = false;
  // Runs after b.kinematic has changed, because gravity and sweeping are off for kinematic bodies.
  ApplyBodySettings(b);
  if (b.inWorld && rb.getBroadphaseHandle()) refresh.push_back(rb.getBroadphaseHandle());
  if (kinematic) {
    MarkMoved(b);
  } else {
    rb.activate(true);
  }
  changed = true;
}

void PhysicsWorld::Impl::Wake(BodyRec& b) {
  if (!b.body || b.kinematic) return;
  // Comes before the activation, because a frozen body is held as a static one.
  Unfreeze(b);
  b.body->activate(true);
  changed = true;
}

}  // namespace vd
