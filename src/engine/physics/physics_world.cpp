// The physics world over Bullet: the module, its construction and the components' joining
// and leaving. The rest of the world's work lives beside it:
//   dynamics_world.cpp    Bullet's world with the per-step work trimmed
//   body_build.cpp        the flush: colliders, bodies, joints made again; kinematic switches
//   sync_step.cpp         sync, step, sleeping, write-back
//   trigger_contacts.cpp  trigger contacts after each step
//   queries.cpp           ray casts and overlaps
//   world_helpers.cpp     poses, shapes, merged boxes
//
//   filters        which pairs meet
//   construction   the Bullet objects
//   registration   components join and leave
//   PhysicsWorld   the module and the shorthands
#include "engine/physics/bullet_world.h"
#include "engine/physics/world_helpers.h"

#include "engine/asset/asset_store.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/serial/json_read.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vd {

using detail::BodyRec;
using detail::ColliderRec;
using detail::JointRec;
using detail::ToBt;
using detail::ToQuat;
using detail::ToVec;
using namespace detail::helpers;

namespace {

// --- filters --------------------------------------------------------------------------------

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

}  // namespace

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
  for (auto& b : removedBodies) RemoveFromWorld(*b);
  world->Prune();
  removedBodies.clear();
  freeLater.clear();
  toSwitch.clear();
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
  // Out of the world at once (queries and steps must not meet it), but the record stays until
  // the end of the next flush: the lists that name it (dirty, moved, switches, Bullet's
  // simulated list) drop it there in one pass each, not one search per body.
  RemoveFromWorld(*b);
  if (b->frozen) --frozenBodies;
  for (ColliderRec* c : b->colliders) {
    c->body = nullptr;
    c->needsAttach = true;
    Queue(*c);
  }
  b->colliders.clear();
  b->solids.clear();
  attachPending = true;
  b->removed = true;
  rb._rec = nullptr;
  size_t i = b->listIndex;
  removedBodies.push_back(std::move(bodies[i]));
  if (i + 1 != bodies.size()) {
    std::swap(bodies[i], bodies.back());
    bodies[i]->listIndex = i;
  }
  bodies.pop_back();
  changed = true;
}

void PhysicsWorld::Impl::FreeRemovedBodies() {
  if (removedBodies.empty()) return;
  world->Prune();
  auto gone = [](BodyRec* b) { return b->removed; };
  std::erase_if(movedKinematic, gone);
  std::erase_if(toSwitch, gone);
  // Nothing names them any more; freeing a thousand of them waits for the next step, so that
  // the frame of a break does not pay for it too.
  for (auto& b : removedBodies) freeLater.push_back(std::move(b));
  removedBodies.clear();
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

PhysicsWorld::PhysicsWorld(EngineContext& context) : _context(context), _impl(std::make_unique<Impl>()) {
  std::string error;
  auto text = context.assets->ReadText("physics.json", error);
  if (!text) return;  // optional
  LayerMatrix m;
  m.Load(*text, "physics.json");
  _impl->SetLayers(m);
  const nlohmann::json j = ReadJson(*text).value;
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

PhysicsWorld* PhysicsWorld::Current() { return FindRunningModule<PhysicsWorld>(); }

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

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                   TriggerHits triggers) {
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
  s.manifolds = _impl->dispatcher->getNumManifolds();
  for (int i = 0; i < s.manifolds; ++i) {
    if (_impl->dispatcher->getManifoldByIndexInternal(i)->getNumContacts() > 0) ++s.touchingManifolds;
  }
  s.overlaps = static_cast<int>(_impl->overlaps.size());
  s.joints = 0;
  for (auto& j : _impl->joints) {
    if (j->constraint) ++s.joints;
  }
  s.steps = _impl->steps;
  s.skippedSteps = _impl->skippedSteps;
  s.lastStepMs = _impl->lastStepMs;
  s.switchedToDynamic = _impl->toDynamicLastStep;
  return s;
}

void PhysicsWorld::OnFixedStep(float dt) {
  const auto start = std::chrono::steady_clock::now();
  _impl->Step(dt);
  _impl->lastStepMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (TraceLog* trace = _context.trace; trace && _impl->toDynamicLastStep > 0) {
    trace->BodiesToDynamic(_impl->toDynamicLastStep);
  }
}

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
