// The physics world over Bullet.
//
//   filters and shapes    which pairs meet; Bullet shapes from collider settings
//   DynamicsWorld         trimmed per-step work
//   registration          components join and leave
//   flush                 attachments, colliders, bodies, joints made again when changed
//   sync                  moved transforms into the simulation
//   step                  simulate, write back, trigger contacts
//   queries               ray casts and overlaps
//   PhysicsWorld          the module and the shorthands
#include "engine/physics/bullet_world.h"

#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace vd {

using detail::BodyRec;
using detail::ColliderRec;
using detail::JointRec;
using detail::ToBt;
using detail::ToQuat;
using detail::ToVec;

namespace {

// --- filters and shapes ---------------------------------------------------------------------

constexpr int kStaticOrKinematic = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;

// Replaces Bullet's group filter, which drops every pair without a dynamic body: trigger
// pairs need kinematic-kinematic and kinematic-static pairs too.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
      return false;  // layer matrix
    }
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    int bodyA = a->getUserIndex2(), bodyB = b->getUserIndex2();
    if (bodyA != 0 && bodyA == bodyB) return false;  // colliders of one body
    int fa = a->getCollisionFlags(), fb = b->getCollisionFlags();
    if ((fa | fb) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return bodyA != 0 || bodyB != 0;
    if ((fa & kStaticOrKinematic) == 0 || (fb & kStaticOrKinematic) == 0) return true;
    // A sleeping body held static still meets kinematic bodies, which may push it awake.
    return (detail::IsFrozen(a) && (fb & btCollisionObject::CF_KINEMATIC_OBJECT)) ||
           (detail::IsFrozen(b) && (fa & btCollisionObject::CF_KINEMATIC_OBJECT));
  }
};

// Layers of compound children: each of our primitive shapes carries its layer and the matrix.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
  auto* m = static_cast<const LayerMatrix*>(a->getUserPointer());
  if (!m || !b->getUserPointer()) return true;
  return m->Collide(a->getUserIndex(), b->getUserIndex());
}

// The broadphase keeps pairs of fattened boxes; look closer only when the real boxes touch.
// A pair that drifted apart loses its contact points, so that none outlives the touch.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const btBroadphaseProxy* a = pair.m_pProxy0;
  const btBroadphaseProxy* b = pair.m_pProxy1;
  if (TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (pair.m_algorithm) {
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
  }
}

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.Rotation()), ToBt(t.Position())); }

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, Vec3 scale) {
  Vec3 sc = glm::abs(scale);
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      Vec3 half = s.size * sc * 0.5f;
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      float smallest = std::min({half.x, half.y, half.z});
      // Bullet's default margin rounds the corners of small boxes away; keep it a fraction.
      box->setMargin(std::min(0.04f, 0.1f * smallest));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(s.radius * std::max({sc.x, sc.y, sc.z}));
    case ColliderShape::Kind::Capsule: {
      int axis = static_cast<int>(s.axis);
      float along = sc[axis];
      float across = axis == 0 ? MaxAbs(sc.y, sc.z) : axis == 1 ? MaxAbs(sc.x, sc.z) : MaxAbs(sc.x, sc.y);
      float r = s.radius * across;
      float cylinder = std::max(0.0f, s.height * along - 2 * r);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return nullptr;
}

float VolumeOf(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 d = hi - lo;
  return std::max(1e-9f, d.x() * d.y() * d.z());
}

int DepthOf(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->Parent(); p; p = p->Parent()) ++d;
  return d;
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

uint64_t PairKey(const ColliderRec* a, const ColliderRec* b) {
  uint32_t x = a->serial, y = b->serial;
  if (x > y) std::swap(x, y);
  return (static_cast<uint64_t>(x) << 32) | y;
}

RigidBody* LiveBodyOn(const SceneObject& o) {
  for (auto& c : o.Components()) {
    if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->IsActiveAndEnabled()) return rb;
  }
  return nullptr;
}

template <class T>
void EraseValue(std::vector<T*>& v, T* value) {
  if (auto it = std::find(v.begin(), v.end(), value); it != v.end()) v.erase(it);
}

template <class R>
void SwapRemove(std::vector<std::unique_ptr<R>>& list, R* rec) {
  size_t i = rec->listIndex;
  if (i + 1 != list.size()) {
    std::swap(list[i], list.back());
    list[i]->listIndex = i;
  }
  list.pop_back();
}

}  // namespace

// --- DynamicsWorld --------------------------------------------------------------------------

void detail::DynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isActive()) updateSingleAabb(body);
  }
}

// --- Impl: construction ---------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  dispatcher->setNearCallback(&NearCallback);
  broadphase = std::make_unique<detail::SplitBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<detail::DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(ToBt(gravity));
  world->setForceUpdateAllAabbs(false);
  filter = std::make_unique<PairFilter>();
  ghostCallback = std::make_unique<btGhostPairCallback>();
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
  broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(ghostCallback.get());
  gCompoundChildShapePairCallback = &ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
  // Bullet's sleep delay is a process-wide setting: a body sleeps after this long at rest.
  gDeactivationTime = 0.4f;
}

PhysicsWorld::Impl::~Impl() {
  DetachAll();
  world.reset();
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
  broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
}

void PhysicsWorld::Impl::DetachAll() {
  for (auto& j : joints) {
    DropConstraint(*j);
    j->component->_rec = nullptr;
    j->component->_world = nullptr;
  }
  for (auto& c : colliders) {
    RemoveFromWorld(*c);
    c->component->_rec = nullptr;
    c->component->_world = nullptr;
  }
  for (auto& b : bodies) {
    RemoveFromWorld(*b);
    b->component->_rec = nullptr;
    b->component->_world = nullptr;
  }
  joints.clear();
  colliders.clear();
  bodies.clear();
  triggers.clear();
  dirtyColliders.clear();
  dirtyBodies.clear();
  dirtyJoints.clear();
  movedKinematic.clear();
  overlaps.clear();
  retiredShapes.clear();
}

// --- registration ---------------------------------------------------------------------------

void PhysicsWorld::Impl::Queue(ColliderRec& c) {
  c.dirty = true;
  if (!c.queued) {
    c.queued = true;
    dirtyColliders.push_back(&c);
  }
}

void PhysicsWorld::Impl::Queue(BodyRec& b) {
  b.dirty = true;
  if (!b.queued) {
    b.queued = true;
    dirtyBodies.push_back(&b);
  }
}

void PhysicsWorld::Impl::Queue(JointRec& j) {
  j.dirty = true;
  if (!j.queued) {
    j.queued = true;
    dirtyJoints.push_back(&j);
  }
}

void PhysicsWorld::Impl::AddBody(RigidBody& rb) {
  if (rb._rec) return;
  auto rec = std::make_unique<BodyRec>();
  rec->component = &rb;
  rec->transform = &rb.GetTransform();
  rec->object = &rb.GetObject();
  rec->id = nextBodyId++;
  rec->listIndex = bodies.size();
  rb._rec = rec.get();
  Queue(*rec);
  bodies.push_back(std::move(rec));
  // Colliders on this object and below may now belong to it.
  for (Collider* c : rb.GetObject().GetComponentsInChildren<Collider>(true)) {
    if (c->_rec) c->_rec->needsAttach = true;
  }
  attachPending = true;
  for (auto& j : joints) {
    if (!j->constraint) Queue(*j);
  }
  changed = true;
}

void PhysicsWorld::Impl::RemoveBody(RigidBody& rb) {
  BodyRec* b = rb._rec;
  if (!b) return;
  auto users = b->joints;
  for (JointRec* j : users) {
    DropConstraint(*j);
    Queue(*j);
  }
  RemoveFromWorld(*b);
  if (b->frozen) --frozenBodies;
  for (ColliderRec* c : b->colliders) {
    c->body = nullptr;
    c->needsAttach = true;
    Queue(*c);
  }
  attachPending = true;
  if (b->queued) EraseValue(dirtyBodies, b);
  if (b->inMovedList) EraseValue(movedKinematic, b);
  rb._rec = nullptr;
  SwapRemove(bodies, b);
  changed = true;
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
  if (c._rec) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->component = &c;
  rec->transform = &c.GetTransform();
  rec->object = &c.GetObject();
  rec->serial = nextSerial++;
  rec->listIndex = colliders.size();
  c._rec = rec.get();
  Queue(*rec);
  colliders.push_back(std::move(rec));
  attachPending = true;
  changed = true;
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
  ColliderRec* r = c._rec;
  if (!r) return;
  RemoveFromWorld(*r);
  if (r->body) {
    EraseValue(r->body->colliders, r);
    EraseValue(r->body->solids, r);
    Queue(*r->body);
  }
  if (r->shape) retiredShapes.push_back(std::move(r->shape));
  if (r->queued) EraseValue(dirtyColliders, r);
  c._rec = nullptr;
  SwapRemove(colliders, r);
  changed = true;
}

void PhysicsWorld::Impl::ColliderChanged(Collider& c) {
  if (c._rec) Queue(*c._rec);
}

void PhysicsWorld::Impl::AddJoint(Joint& j) {
  if (j._rec) return;
  auto rec = std::make_unique<JointRec>();
  rec->component = &j;
  rec->listIndex = joints.size();
  j._rec = rec.get();
  Queue(*rec);
  joints.push_back(std::move(rec));
}

void PhysicsWorld::Impl::RemoveJoint(Joint& j) {
  JointRec* r = j._rec;
  if (!r) return;
  DropConstraint(*r);
  if (r->queued) EraseValue(dirtyJoints, r);
  j._rec = nullptr;
  SwapRemove(joints, r);
  changed = true;
}

void PhysicsWorld::Impl::JointChanged(Joint& j) {
  if (!j._rec) return;
  j._rec->hasRest = false;
  Queue(*j._rec);
}

// --- flush ----------------------------------------------------------------------------------

BodyRec* PhysicsWorld::Impl::FindBodyFor(const ColliderRec& c) const {
  for (const SceneObject* o = c.object; o; o = o->ParentObject()) {
    for (auto& comp : o->Components()) {
      if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->_rec) return rb->_rec;
    }
  }
  return nullptr;
}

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

void PhysicsWorld::Impl::Flush() {
  if (attachPending) ResolveAttachments();
  // Colliders first: they decide which bodies need a new shape; bodies then decide the joints.
  for (size_t i = 0; i < dirtyColliders.size(); ++i) {
    ColliderRec* c = dirtyColliders[i];
    c->queued = false;
    if (c->dirty) RebuildCollider(*c);
  }
  dirtyColliders.clear();
  for (size_t i = 0; i < dirtyBodies.size(); ++i) {
    BodyRec* b = dirtyBodies[i];
    b->queued = false;
    if (b->dirty) RebuildBody(*b);
  }
  dirtyBodies.clear();
  for (size_t i = 0; i < dirtyJoints.size(); ++i) {
    JointRec* j = dirtyJoints[i];
    j->queued = false;
    if (j->dirty) RebuildJoint(*j);
  }
  dirtyJoints.clear();
  retiredShapes.clear();
}

void PhysicsWorld::Impl::RemoveFromWorld(ColliderRec& c) {
  if (!c.inWorld) return;
  c.inWorld = false;
  world->removeCollisionObject(c.object3.get());
  EraseValue(triggers, &c);
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRec& b) {
  if (!b.inWorld) return;
  b.inWorld = false;
  world->removeRigidBody(b.body.get());
}

void PhysicsWorld::Impl::RebuildCollider(ColliderRec& c) {
  c.dirty = false;
  Collider& comp = *c.component;
  c.layer = c.object->Layer();
  c.trigger = comp.IsTrigger();
  c.builtScale = c.transform->LossyScale();
  ColliderShape desc = comp.Shape();
  c.center = desc.center;
  std::string problem = comp.Problem();
  if (problem.empty() && (!Finite(c.builtScale) || !Finite(desc.center))) problem = "its scale or center is not finite";
  if (c.shape) retiredShapes.push_back(std::move(c.shape));
  if (!problem.empty()) {
    if (problem != c.problem) {
      Log::Warning("{} on '{}': {}; it takes no part in physics", comp.TypeName(), c.object->Name(), problem);
    }
    c.problem = problem;
    c.valid = false;
  } else {
    c.problem.clear();
    c.shape = MakeShape(desc, c.builtScale);
    c.shape->setUserPointer(&layers);
    c.shape->setUserIndex(c.layer);
    c.valid = true;
  }

  bool standalone = c.valid && (c.trigger || !c.body);
  c.onBodyTransform = !standalone && c.valid && c.body && c.body->transform == c.transform;
  RemoveFromWorld(c);
  if (!standalone) {
    c.object3.reset();
  } else {
    bool isGhost = c.object3 && dynamic_cast<btGhostObject*>(c.object3.get());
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
    o.setUserIndex2(c.body ? c.body->id : 0);
    btTransform pose = PoseOf(*c.transform);
    pose.setOrigin(ToBt(c.transform->TransformPoint(c.center)));
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    world->addCollisionObject(&o, static_cast<int>(physics::LayerBit(c.layer)), static_cast<int>(layers.Row(c.layer)));
    c.inWorld = true;
    if (c.trigger) triggers.push_back(&c);
  }
  if (c.body) Queue(*c.body);
  changed = true;
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyRec& b) {
  RigidBody& comp = *b.component;
  btRigidBody& rb = *b.body;
  rb.setDamping(1.0f - std::exp(-std::max(0.0f, comp._drag)), 1.0f - std::exp(-std::max(0.0f, comp._angularDrag)));
  rb.setSleepingThresholds(comp._sleepLinear, comp._sleepAngular);
  if (comp._useGravity) {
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
    float smallest = std::max(1e-4f, std::min({d.x(), d.y(), d.z()}));
    rb.setCcdMotionThreshold(0.5f * smallest);
    rb.setCcdSweptSphereRadius(0.4f * smallest);
  } else {
    rb.setCcdMotionThreshold(0);
    rb.setCcdSweptSphereRadius(0);
  }
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyRec& b) {
  world->addRigidBody(b.body.get(), b.group, b.mask);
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
  if (!b.inMovedList) {
    b.inMovedList = true;
    movedKinematic.push_back(&b);
  }
  if (b.body->getActivationState() != ACTIVE_TAG) b.body->forceActivationState(ACTIVE_TAG);
}

void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
  b.dirty = false;
  auto users = b.joints;
  for (JointRec* j : users) {
    DropConstraint(*j);
    Queue(*j);
  }
  RemoveFromWorld(b);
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
  std::sort(b.solids.begin(), b.solids.end(), [](auto* x, auto* y) { return x->serial < y->serial; });

  btTransform bodyPose = PoseOf(*b.transform);
  btTransform toBody = bodyPose.inverse();
  b.group = 0;
  b.mask = 0;
  for (ColliderRec* c : b.solids) {
    btTransform pose = PoseOf(*c->transform);
    pose.setOrigin(ToBt(c->transform->TransformPoint(c->center)));
    c->offset = toBody * pose;
    b.group |= static_cast<int>(physics::LayerBit(c->layer));
    b.mask |= static_cast<int>(layers.Row(c->layer));
  }

  btCollisionShape* shape = &emptyShape;
  std::unique_ptr<btCompoundShape> compound;
  if (b.solids.size() == 1) {
    // One shape: the centre of mass sits in it, no compound needed.
    b.com = b.solids[0]->offset;
    shape = b.solids[0]->shape.get();
  } else if (b.solids.size() > 1) {
    btVector3 centroid(0, 0, 0);
    float total = 0;
    for (ColliderRec* c : b.solids) {
      float v = VolumeOf(*c->shape);
      centroid += c->offset.getOrigin() * v;
      total += v;
    }
    b.com = btTransform(btQuaternion::getIdentity(), centroid / total);
    compound = std::make_unique<btCompoundShape>(b.solids.size() > 8, static_cast<int>(b.solids.size()));
    btTransform comInv = b.com.inverse();
    for (ColliderRec* c : b.solids) compound->addChildShape(comInv * c->offset, c->shape.get());
    shape = compound.get();
  } else {
    b.com = btTransform::getIdentity();
  }
  b.comInverse = b.com.inverse();
  b.comIsIdentity = b.com.getOrigin().length2() < 1e-12f && std::abs(std::abs(b.com.getRotation().w()) - 1) < 1e-7f;
  b.builtScale = b.transform->LossyScale();
  b.builtLayer = b.object->Layer();
  b.depth = DepthOf(b.transform);
  b.kinematic = comp._isKinematic;

  float mass = comp._mass;
  b.inertia = btVector3(0, 0, 0);
  if (shape == &emptyShape) {
    b.inertia = btVector3(1, 1, 1) * (mass / 6.0f);  // a unit cube's
  } else {
    shape->calculateLocalInertia(mass, b.inertia);
  }
  float useMass = b.kinematic ? 0.0f : mass;
  btVector3 useInertia = b.kinematic ? btVector3(0, 0, 0) : b.inertia;
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(useMass, nullptr, shape, useInertia);
    b.body = std::make_unique<btRigidBody>(info);
  } else {
    b.body->setCollisionShape(shape);
    b.body->setMassProps(useMass, useInertia);
  }
  b.compound = std::move(compound);
  btRigidBody& rb = *b.body;
  int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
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
    if (glm::length(character->_axis) < 1e-6f || !Finite(character->_axis)) problem = "has a zero axis";
    else if (!Finite(character->_swingAxis)) problem = "has a swing axis that is not finite";
    else if (character->_lowTwistLimit > character->_highTwistLimit) problem = "has a low twist limit above the high one";
  }
  if (!problem.empty()) {
    if (problem != j.problem) Log::Warning("{} on '{}' {}; the joint does nothing", comp.TypeName(), object.Name(), problem);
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
  if (!j.hasRest) {
    Vec3 x = glm::normalize(t.TransformDirection(character ? character->_axis : Vec3(1, 0, 0)));
    Vec3 s = t.TransformDirection(character ? character->_swingAxis : Vec3(0, 1, 0));
    Vec3 z = s - x * glm::dot(s, x);
    if (glm::length(z) < 1e-5f) {
      z = glm::cross(x, std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    }
    z = glm::normalize(z);
    Vec3 y = glm::cross(z, x);
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btTransform frame(basis, ToBt(t.TransformPoint(comp._anchor)));
    j.ownFrame = PoseOf(t).inverse() * frame;
    j.connectedFrame = connected ? PoseOf(*connected->transform).inverse() * frame : frame;
    j.hasRest = true;
  }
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
    cone->setLimit(swing1, swing2, 0.5f * (high - low) * kDeg);
    j.constraint = std::move(cone);
  } else {
    j.constraint = std::make_unique<btFixedConstraint>(a, b, connectedCom, ownCom);
  }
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
  if (!b.body || b.dirty) return;
  Unfreeze(b);
  RigidBody& comp = *b.component;
  btCollisionShape* shape = b.body->getCollisionShape();
  if (shape == &emptyShape) {
    b.inertia = btVector3(1, 1, 1) * (comp._mass / 6.0f);
  } else {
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
  if (!b.body || b.dirty || b.kinematic == kinematic) return;
  if (b.object->Layer() != b.builtLayer) {
    // A new layer along with the switch (cubes that start colliding when they break).
    for (ColliderRec* c : b.colliders) {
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
  btRigidBody& rb = *b.body;
  // Switched in place: taking the body out of the world and back would sweep the whole pair
  // cache, and a fighter breaks into a thousand cubes at once.
  if (kinematic) {
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.inWorld) world->StopSimulating(&rb);
  } else {
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(b.component->_mass, b.inertia);
    if (b.inWorld) world->StartSimulating(&rb);
  }
  rb.updateInertiaTensor();
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  rb.clearForces();
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  b.awake = false;
  ApplyBodySettings(b);
  if (b.inWorld && rb.getBroadphaseHandle()) broadphase->Refresh(rb.getBroadphaseHandle());
  if (kinematic) {
    MarkMoved(b);
  } else {
    rb.activate(true);
  }
  changed = true;
}

void PhysicsWorld::Impl::Wake(BodyRec& b) {
  if (!b.body || b.kinematic) return;
  Unfreeze(b);
  b.body->activate(true);
  changed = true;
}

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
  if (b.inWorld) world->updateSingleAabb(&rb);
  changed = true;
}

void PhysicsWorld::Impl::Teleport(ColliderRec& c) {
  btCollisionObject& o = *c.object3;
  btTransform pose = PoseOf(*c.transform);
  pose.setOrigin(ToBt(c.transform->TransformPoint(c.center)));
  o.setWorldTransform(pose);
  o.setInterpolationWorldTransform(pose);
  if (c.inWorld) world->updateSingleAabb(&o);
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
  if (attachPending || !dirtyColliders.empty() || !dirtyBodies.empty() || !dirtyJoints.empty()) Flush();
}

// --- step -----------------------------------------------------------------------------------

void PhysicsWorld::Impl::Step(float dt) {
  Prepare();
  ++steps;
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
  world->StopSimulating(&rb);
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
  if (b.inWorld) world->StartSimulating(&rb);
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
      bool pushes = other->isKinematicObject() ||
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
    if (b->joints.empty()) toFreeze.push_back(b);
  }
  for (BodyRec* b : toFreeze) Freeze(*b);
  if (!toFreeze.empty()) awakeBodies -= static_cast<int>(toFreeze.size());
}

void PhysicsWorld::Impl::WriteBack() {
  written.clear();
  awakeBodies = 0;
  bool mixedDepth = false;
  auto& dynamic = world->DynamicBodies();
  for (int i = 0; i < dynamic.size(); ++i) {
    btRigidBody* rb = dynamic[i];
    auto* b = static_cast<BodyRec*>(rb->getUserPointer());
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

void PhysicsWorld::Impl::UpdateContacts() {
  found.clear();
  btOverlappingPairCache* cache = world->getPairCache();
  for (ColliderRec* c : triggers) {
    auto* ghost = static_cast<btGhostObject*>(c->object3.get());
    int n = ghost->getNumOverlappingObjects();
    for (int i = 0; i < n; ++i) {
      btCollisionObject* other = ghost->getOverlappingObject(i);
      btBroadphasePair* pair = cache->findPair(ghost->getBroadphaseHandle(), other->getBroadphaseHandle());
      if (!pair || !pair->m_algorithm) continue;
      manifolds.resize(0);
      pair->m_algorithm->getAllContactManifolds(manifolds);
      for (int m = 0; m < manifolds.size(); ++m) {
        btPersistentManifold* manifold = manifolds[m];
        bool ghostFirst = manifold->getBody0() == ghost;
        for (int k = 0; k < manifold->getNumContacts(); ++k) {
          const btManifoldPoint& pt = manifold->getContactPoint(k);
          if (pt.getDistance() >= 0) continue;
          ColliderRec* oc = ColliderOf(other, ghostFirst ? pt.m_index1 : pt.m_index0);
          if (!oc || oc == c) continue;
          found.push_back({PairKey(c, oc), c, oc});
        }
      }
    }
  }
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key < y.key; });
  found.erase(std::unique(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key == y.key; }),
              found.end());

  std::vector<OverlapPair> next, began, ended;
  next.reserve(found.size());
  size_t i = 0, k = 0;
  while (i < overlaps.size() || k < found.size()) {
    if (k == found.size() || (i < overlaps.size() && overlaps[i].key < found[k].key)) {
      ended.push_back(std::move(overlaps[i++]));
    } else if (i == overlaps.size() || found[k].key < overlaps[i].key) {
      const Found& f = found[k++];
      ColliderRec* lo = f.a->serial < f.b->serial ? f.a : f.b;
      ColliderRec* hi = lo == f.a ? f.b : f.a;
      OverlapPair o{f.key, Ref<Collider>(lo->component), Ref<Collider>(hi->component)};
      began.push_back(o);
      next.push_back(std::move(o));
    } else {
      next.push_back(std::move(overlaps[i++]));
      ++k;
    }
  }
  overlaps = std::move(next);

  // Game code runs from here on: it may enable, disable, move or destroy anything.
  auto deliver = [&](const OverlapPair& o, void (Component::*hook)(Collider&)) {
    uint32_t serialA = static_cast<uint32_t>(o.key >> 32), serialB = static_cast<uint32_t>(o.key);
    auto live = [&] {
      Collider* a = o.a.Get();
      Collider* b = o.b.Get();
      // Still the same registration: a collider disabled and enabled again is a new party.
      return a && b && a->IsActiveAndEnabled() && b->IsActiveAndEnabled() && a->_rec && b->_rec &&
             a->_rec->serial == serialA && b->_rec->serial == serialB;
    };
    auto deliverTo = [&](const Ref<SceneObject>& target, const Ref<Collider>& other) {
      for (size_t n = 0;; ++n) {
        SceneObject* obj = target.Get();
        if (!obj || obj->IsDestroyRequested() || n >= obj->Components().size() || !live()) return;
        Component* comp = obj->Components()[n].get();
        if (!comp->IsActiveAndEnabled()) continue;
        try {
          (comp->*hook)(*other.Get());
        } catch (const std::exception& e) {
          Log::Error("Trigger contact of {} on '{}' failed: {}", comp->TypeName(), obj->Name(), e.what());
        } catch (...) {
          Log::Error("Trigger contact of {} on '{}' failed", comp->TypeName(), obj->Name());
        }
      }
    };
    auto side = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
      if (!live()) return;
      Ref<SceneObject> own(&self->GetObject());
      RigidBody* rb = self->AttachedBody();
      Ref<SceneObject> bodyObject(rb && &rb->GetObject() != own.Get() ? &rb->GetObject() : nullptr);
      deliverTo(own, other);
      if (bodyObject) deliverTo(bodyObject, other);
    };
    side(o.a, o.b);
    side(o.b, o.a);
  };
  for (const OverlapPair& o : began) deliver(o, &Component::OnTriggerContact);
  for (const OverlapPair& o : ended) deliver(o, &Component::OnTriggerContactEnd);
}

// --- queries --------------------------------------------------------------------------------

ColliderRec* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int childIndex) const {
  if (!o) return nullptr;
  if (o->getUserIndex() == detail::kUserCollider) return static_cast<ColliderRec*>(o->getUserPointer());
  if (o->getUserIndex() == detail::kUserBody) {
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    if (b->solids.size() == 1) return b->solids[0];
    if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size())) return b->solids[static_cast<size_t>(childIndex)];
  }
  return nullptr;
}

namespace {

struct RayCallback final : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl* impl = nullptr;
  uint32_t mask = kAllLayers;
  bool triggers = true;
  ColliderRec* hit = nullptr;
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = impl->ColliderOf(r.m_collisionObject, child);
    if (!c || (physics::LayerBit(c->layer) & mask) == 0 || (!triggers && c->trigger)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld::Impl* impl = nullptr;
  const btCollisionObject* probe = nullptr;
  uint32_t mask = kAllLayers;
  bool triggers = true;
  std::vector<ColliderRec*> hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() >= 0) return 0;
    bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderRec* c = impl->ColliderOf(other, probeFirst ? index1 : index0);
    if (!c || (physics::LayerBit(c->layer) & mask) == 0 || (!triggers && c->trigger)) return 0;
    if (std::find(hits.begin(), hits.end(), c) == hits.end()) hits.push_back(c);
    return 0;
  }
};

}  // namespace

bool PhysicsWorld::Impl::RayCast(Vec3 origin, Vec3 direction, RayHit& hit, float maxDistance, uint32_t mask,
                                 TriggerHits triggerHits) {
  float length = glm::length(direction);
  if (!Finite(origin) || !std::isfinite(length) || length < 1e-12f || !(maxDistance > 0)) return false;
  Prepare();
  Vec3 dir = direction / length;
  float reach = std::min(maxDistance, kDefaultRayDistance);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  RayCallback cb;
  cb.impl = this;
  cb.mask = mask;
  cb.triggers = triggerHits == TriggerHits::Include;
  world->rayTest(from, to, cb);
  if (!cb.hit) return false;
  hit.distance = cb.m_closestHitFraction * reach;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(ToVec(cb.normal));
  hit.collider = cb.hit->component;
  hit.object = cb.hit->object;
  hit.body = cb.hit->body ? cb.hit->body->component : nullptr;
  return true;
}

std::vector<Collider*> PhysicsWorld::Impl::Overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask,
                                                   TriggerHits triggerHits) {
  Prepare();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCallback cb;
  cb.impl = this;
  cb.probe = &probe;
  cb.mask = mask;
  cb.triggers = triggerHits == TriggerHits::Include;
  world->contactTest(&probe, cb);
  std::vector<Collider*> out;
  out.reserve(cb.hits.size());
  for (ColliderRec* c : cb.hits) out.push_back(c->component);
  return out;
}

void PhysicsWorld::Impl::SetLayers(const LayerMatrix& m) {
  if (m == layers) return;
  layers = m;
  // Every shape carries its layer, and every proxy its group and mask: make them again.
  for (auto& c : colliders) Queue(*c);
  changed = true;
}

void PhysicsWorld::Impl::SetGravity(Vec3 g) {
  gravity = g;
  world->setGravity(ToBt(g));
  for (auto& b : bodies) {
    if (!b->body || b->kinematic) continue;
    ApplyBodySettings(*b);
    b->body->activate(true);
  }
  changed = true;
}

// --- PhysicsWorld ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : _impl(std::make_unique<Impl>()) {
  std::string error;
  auto text = engine.Assets().ReadText("physics.json", error);
  if (!text) return;  // optional
  LayerMatrix m;
  m.Load(*text, "physics.json");
  _impl->SetLayers(m);
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_object() && j.contains("gravity")) {
    const auto& g = j["gravity"];
    if (g.is_array() && g.size() == 3 && g[0].is_number() && g[1].is_number() && g[2].is_number()) {
      _impl->SetGravity({g[0].get<float>(), g[1].get<float>(), g[2].get<float>()});
    } else {
      Log::Warning("physics.json: gravity must be a list of three numbers; it stays {}", _impl->gravity.y);
    }
  }
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
  return Engine::HasCurrent() ? Engine::Current().Module<PhysicsWorld>() : nullptr;
}

Vec3 PhysicsWorld::Gravity() const { return _impl->gravity; }
void PhysicsWorld::SetGravity(Vec3 gravity) { _impl->SetGravity(gravity); }
const LayerMatrix& PhysicsWorld::Layers() const { return _impl->layers; }

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  LayerMatrix m = _impl->layers;
  m.Set(a, b, collide);
  _impl->SetLayers(m);
}

void PhysicsWorld::SetLayers(const LayerMatrix& matrix) { _impl->SetLayers(matrix); }

bool PhysicsWorld::RayCast(Vec3 origin, Vec3 direction, RayHit& hit, float maxDistance, uint32_t layerMask,
                           TriggerHits triggers) {
  return _impl->RayCast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask, TriggerHits triggers) {
  if (!(radius >= 0) || !Finite(center)) {
    Log::Warning("OverlapSphere: radius {} or centre is not usable; nothing overlaps", radius);
    return {};
  }
  btSphereShape sphere(radius);
  return _impl->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, uint32_t layerMask,
                                                TriggerHits triggers) {
  if (!Finite(center) || !Finite(halfExtents) || halfExtents.x < 0 || halfExtents.y < 0 || halfExtents.z < 0) {
    Log::Warning("OverlapBox: half extents or centre are not usable; nothing overlaps");
    return {};
  }
  btBoxShape box(ToBt(halfExtents));
  box.setMargin(std::min(0.04f, 0.1f * std::min({halfExtents.x, halfExtents.y, halfExtents.z})));
  return _impl->Overlap(box, btTransform(ToBt(glm::normalize(rotation)), ToBt(center)), layerMask, triggers);
}

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
  Stats s;
  s.bodies = static_cast<int>(_impl->bodies.size());
  for (auto& b : _impl->bodies) {
    if (b->body && !b->kinematic) ++s.dynamicBodies;
  }
  s.awakeBodies = _impl->awakeBodies;
  s.colliders = static_cast<int>(_impl->colliders.size());
  s.triggers = static_cast<int>(_impl->triggers.size());
  s.pairs = _impl->broadphase->getOverlappingPairCache()->getNumOverlappingPairs();
  s.overlaps = static_cast<int>(_impl->overlaps.size());
  s.joints = 0;
  for (auto& j : _impl->joints) {
    if (j->constraint) ++s.joints;
  }
  s.steps = _impl->steps;
  s.skippedSteps = _impl->skippedSteps;
  return s;
}

void PhysicsWorld::OnFixedStep(float dt) { _impl->Step(dt); }

VD_ENGINE_MODULE(PhysicsWorld, 10);

namespace physics {

bool RayCast(Vec3 origin, Vec3 direction, RayHit& hit, float maxDistance, uint32_t layerMask, TriggerHits triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->RayCast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask, TriggerHits triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

bool LayersCollide(int a, int b) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->LayersCollide(a, b) : LayerMatrix().Collide(a, b);
}

void SetLayersCollide(int a, int b, bool collide) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetLayersCollide(a, b, collide);
}

}  // namespace physics
}  // namespace vd
