// Moved transforms into the simulation, the step, sleeping and the write-back.
//
//   sync       teleports of moved kinematic, static and trigger objects
//   step       simulate, write back, trigger contacts, sleep
//   sleeping   bodies held static while at rest on their own
//   write-back dynamic bodies into their transforms, parents first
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

// --- sync -----------------------------------------------------------------------------------

void PhysicsWorld::Impl::Teleport(BodyRec& b) {
  Unfreeze(b);
  btRigidBody& rb = *b.body;
  btTransform pose = PoseOf(*b.transform);
  if (!b.comIsIdentity) pose *= b.com;
  rb.setWorldTransform(pose);
  for (JointRec* j : b.joints) {
    // Bodies hanging from it follow, even from sleep.
    if (j->own && j->own != &b) Wake(*j->own);
    if (j->connected && j->connected != &b) Wake(*j->connected);
  }
  if (b.kinematic) {
    MarkMoved(b);  // kinematic bodies are never integrated: no interpolation pose to keep
  } else {
    rb.setInterpolationWorldTransform(pose);
    rb.updateInertiaTensor();
    rb.activate(true);
    b.depth = DepthOf(b.transform);
  }
  if (b.inWorld) world->UpdateAabb(&rb);
  changed = true;
}

void PhysicsWorld::Impl::Teleport(ColliderRec& c) {
  btCollisionObject& o = *c.object3;
  btTransform pose = PoseOf(*c.transform);
  pose.setOrigin(ToBt(c.transform->TransformPoint(c.center)));
  o.setWorldTransform(pose);
  o.setInterpolationWorldTransform(pose);
  if (c.inWorld) world->UpdateAabb(&o);
  changed = true;
}

void PhysicsWorld::Impl::SyncTransforms() {
  toClear.clear();
  for (size_t i = 0; i < bodies.size(); ++i) {
    // The records, transforms and Bullet bodies lie all over the heap: fetch ahead.
    if (i + 8 < bodies.size()) __builtin_prefetch(bodies[i + 8]->transform);
    if (i + 4 < bodies.size() && bodies[i + 4]->body) __builtin_prefetch(&bodies[i + 4]->body->getWorldTransform());
    BodyRec& b = *bodies[i];
    Transform* t = b.transform;
    if (!t->ChangedFlag()) continue;
    toClear.push_back(t);
    if (!b.body || b.dirty) continue;
    if (b.object->Layer() != b.builtLayer || t->LossyScale() != b.builtScale) {
      for (ColliderRec* c : b.colliders) {
        if (c->transform == t) Queue(*c);
      }
      Queue(b);
      continue;
    }
    Teleport(b);
  }
  for (auto& up : colliders) {
    ColliderRec& c = *up;
    if (c.onBodyTransform) continue;  // its body's sync covers it
    Transform* t = c.transform;
    if (!t->ChangedFlag()) continue;
    toClear.push_back(t);
    if (c.dirty) continue;
    if (c.object->Layer() != c.layer || t->LossyScale() != c.builtScale) {
      Queue(c);
      continue;
    }
    bool onBodyObject = c.body && c.body->transform == t;
    if (!onBodyObject && FindBodyFor(c) != c.body) {
      // Moved under or away from a body.
      c.needsAttach = true;
      attachPending = true;
      continue;
    }
    if (c.Standalone()) {
      Teleport(c);
    } else if (c.Solid() && !onBodyObject && !c.body->dirty) {
      btTransform pose = PoseOf(*t);
      pose.setOrigin(ToBt(t->TransformPoint(c.center)));
      btTransform offset = PoseOf(*c.body->transform).inverse() * pose;
      const float eps = 1e-5f;
      if ((offset.getOrigin() - c.offset.getOrigin()).length2() > eps * eps ||
          std::abs(std::abs(offset.getRotation().dot(c.offset.getRotation())) - 1.0f) > eps) {
        Queue(*c.body);  // moved within its body: a new compound
      }
    }
  }
  for (Transform* t : toClear) {
    t->LocalToWorld();  // leave it clean, so that later moves of an ancestor flag it again
    t->ClearChangedFlag();
  }
}

void PhysicsWorld::Impl::Prepare() {
  Flush();
  SyncTransforms();
  if (attachPending || !dirtyColliders.empty() || !dirtyBodies.empty() || !dirtyJoints.empty() || !toSwitch.empty()) {
    Flush();
  }
  world->Prune();
}

// --- step -----------------------------------------------------------------------------------

void PhysicsWorld::Impl::Step(float dt) {
  freeLater.clear();
  Prepare();
  ++steps;
  // Switches applied by queries since the last step count with this one.
  toDynamicLastStep = toDynamic;
  toDynamic = 0;
  if (!changed && awakeBodies == 0) {
    // Nothing moved and every dynamic body sleeps: the step could change nothing.
    ++skippedSteps;
    return;
  }
  changed = false;
  world->stepSimulation(dt, 0, dt);
  size_t keep = 0;
  for (BodyRec* b : movedKinematic) {
    if (b->movedThisStep && b->kinematic) {
      b->movedThisStep = false;
      movedKinematic[keep++] = b;
      continue;
    }
    b->movedThisStep = false;
    b->inMovedList = false;
    if (b->kinematic && b->inWorld) b->body->forceActivationState(ISLAND_SLEEPING);
  }
  movedKinematic.resize(keep);
  WriteBack();
  UpdateContacts();
  // Last: a body that falls asleep or wakes leaves the world and comes back, and its pairs
  // must be looked at again before the next contacts are read.
  SleepAndWake();
}

// --- sleeping -------------------------------------------------------------------------------
//
// Bullet puts bodies to sleep by islands: a heap of cubes sleeps only when every cube in it
// rests, and in a heap of thousands one always jitters. So a body at rest for the sleep delay
// (its own speeds under its thresholds) sleeps on its own: it is held as a static body, which
// costs nothing per step, until a body touching it moves faster than its thresholds, a
// kinematic body moves against it, or game code moves or pushes it. Bodies with joints keep
// Bullet's island sleeping.

void PhysicsWorld::Impl::Freeze(BodyRec& b) {
  btRigidBody& rb = *b.body;
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.clearForces();
  rb.setMassProps(0, btVector3(0, 0, 0));
  rb.setUserIndex3(detail::kFrozen);
  world->StopSimulating(b);
  rb.forceActivationState(ISLAND_SLEEPING);
  b.frozen = true;
  b.awake = false;
  ++frozenBodies;
}

void PhysicsWorld::Impl::Unfreeze(BodyRec& b) {
  if (!b.frozen) return;
  btRigidBody& rb = *b.body;
  b.frozen = false;
  --frozenBodies;
  rb.setUserIndex3(0);
  rb.setMassProps(b.component->_mass, b.inertia);
  rb.updateInertiaTensor();
  if (b.inWorld) world->StartSimulating(&rb, b);
  ApplyBodySettings(b);
  rb.activate(true);
  changed = true;
}

void PhysicsWorld::Impl::SleepAndWake() {
  if (frozenBodies > 0) {
    toWake.clear();
    for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      bool frozenA = detail::IsFrozen(a), frozenB = detail::IsFrozen(b);
      if (frozenA == frozenB) continue;
      const btCollisionObject* held = frozenA ? a : b;
      const btRigidBody* other = btRigidBody::upcast(frozenA ? b : a);
      if (!other || !other->isActive() || !other->hasContactResponse()) continue;
      auto* rec = static_cast<BodyRec*>(held->getUserPointer());
      const btRigidBody& hb = *rec->body;
      bool pushes =
          other->isKinematicObject() ||
          other->getLinearVelocity().length2() > hb.getLinearSleepingThreshold() * hb.getLinearSleepingThreshold() ||
          other->getAngularVelocity().length2() > hb.getAngularSleepingThreshold() * hb.getAngularSleepingThreshold();
      if (pushes) toWake.push_back(rec);
    }
    for (BodyRec* b : toWake) Unfreeze(*b);
  }
  toFreeze.clear();
  auto& dynamic = world->DynamicBodies();
  for (int i = 0; i < dynamic.size(); ++i) {
    btRigidBody* rb = dynamic[i];
    if (rb->getActivationState() != WANTS_DEACTIVATION || !rb->wantsSleeping()) continue;
    auto* b = static_cast<BodyRec*>(rb->getUserPointer());
    if (b->simulating && b->joints.empty()) toFreeze.push_back(b);
  }
  for (BodyRec* b : toFreeze) Freeze(*b);
  if (!toFreeze.empty()) awakeBodies -= static_cast<int>(toFreeze.size());
  world->Prune();
}

void PhysicsWorld::Impl::WriteBack() {
  written.clear();
  awakeBodies = 0;
  bool mixedDepth = false;
  auto& dynamic = world->DynamicBodies();
  for (int i = 0; i < dynamic.size(); ++i) {
    btRigidBody* rb = dynamic[i];
    auto* b = static_cast<BodyRec*>(rb->getUserPointer());
    if (!b->simulating) continue;
    bool active = rb->isActive();
    if (active) ++awakeBodies;
    // Once more after it fell asleep: the step that put it to sleep also moved it.
    if (active || b->awake) {
      if (!written.empty() && written.front()->depth != b->depth) mixedDepth = true;
      written.push_back(b);
    }
    b->awake = active;
  }
  if (mixedDepth) {
    std::stable_sort(written.begin(), written.end(), [](auto* x, auto* y) { return x->depth < y->depth; });
  }
  // Siblings share a parent, whose inverse is computed once; with bodies at several depths a
  // written body may be the parent of the next one, so nothing is cached then.
  Transform* cachedParent = nullptr;
  Mat4 parentInverse(1);
  Quat parentRotationInverse(1, 0, 0, 0);
  for (BodyRec* b : written) {
    btTransform pose = b->body->getWorldTransform() * b->comInverse;
    Vec3 p = ToVec(pose.getOrigin());
    Quat q = ToQuat(pose.getRotation());
    Transform* t = b->transform;
    Transform* parent = t->Parent();
    if (!parent) {
      t->SetLocalPositionAndRotation(p, q);
      continue;
    }
    if (parent != cachedParent || mixedDepth) {
      cachedParent = parent;
      parentInverse = parent->WorldToLocal();
      parentRotationInverse = glm::inverse(parent->Rotation());
    }
    t->SetLocalPositionAndRotation(Vec3(parentInverse * Vec4(p, 1)), parentRotationInverse * q);
  }
  for (BodyRec* b : written) {
    b->transform->LocalToWorld();
    b->transform->ClearChangedFlag();
    for (ColliderRec* c : b->colliders) {
      if (c->Standalone()) Teleport(*c);  // triggers ride along with the body
      if (c->transform != b->transform) {
        c->transform->LocalToWorld();
        c->transform->ClearChangedFlag();
      }
    }
  }
  written.clear();
}

}  // namespace vd
