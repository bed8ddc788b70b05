// Queries: ray casts and overlaps, seeing the transforms as they are at the call.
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

// --- queries --------------------------------------------------------------------------------

ColliderRec* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int childIndex, const btVector3& point) const {
  if (!o) return nullptr;
  // The user index says which kind of record the user pointer holds, so it is tested before each
  // cast. An object with neither tag gives null, and both callbacks below then drop the contact.
  if (o->getUserIndex() == detail::kUserCollider) return static_cast<ColliderRec*>(o->getUserPointer());
  if (o->getUserIndex() == detail::kUserBody) {
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    if (b->solids.size() == 1) return b->solids[0];
    if (b->merged) {
      // The world transform sits at the centre of mass; comInverse moves it back to the object's
      // origin, the frame the point is compared in. A merged body is one box without a child per
      // collider, so only the point can tell them apart.
      const btVector3 local = (o->getWorldTransform() * b->comInverse).invXform(point);
      ColliderRec* nearest = nullptr;
      float best = 0;
      for (ColliderRec* c : b->solids) {
        const float d = OutsideBox(*c, local);
        // The first collider is taken whatever its distance; after that only a strictly smaller
        // one wins. Distances 0.2, 0, 0 pick the second collider, not the third.
        if (!nearest || d < best) nearest = c, best = d;
      }
      return nearest;
    }
    // Children are matched to solids by position, so both must keep the same order. An index of
    // -1, meaning no child was reported, falls through to null.
    if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
      return b->solids[static_cast<size_t>(childIndex)];
  }
  return nullptr;
}

namespace {

// Keeps the nearest accepted hit. Bullet reports hits in no fixed order, so each accepted one
// shrinks m_closestHitFraction and farther ones are cut off.
struct RayCallback final : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl* impl = nullptr;
  uint32_t mask = kAllLayers;
  bool triggers = true;
  btVector3 from{0, 0, 0}, to{0, 0, 0};
  ColliderRec* hit = nullptr;
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // A coarse test on the proxy's group. One proxy can stand for several colliders, so
    // addSingleResult checks the layer of the collider actually hit.
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = impl->ColliderOf(r.m_collisionObject, child, from.lerp(to, r.m_hitFraction));
    // Returning the fraction unchanged lets the ray pass through a filtered collider and still
    // find what lies behind it.
    if (!c || (physics::LayerBit(c->layer) & mask) == 0 || (!triggers && c->trigger)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

// Gathers the colliders that the probe penetrates, each one once however many contact points it
// has.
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
    // A negative distance means penetration; shapes that just touch (0) or are merely near do not
    // count.
    if (cp.getDistance() >= 0) return 0;
    // The probe may come as either side of the pair, so the index and point must be taken from the
    // side that is not the probe.
    bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderRec* c = impl->ColliderOf(other, probeFirst ? index1 : index0,
                                      probeFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
    if (!c || (physics::LayerBit(c->layer) & mask) == 0 || (!triggers && c->trigger)) return 0;
    if (std::find(hits.begin(), hits.end(), c) == hits.end()) hits.push_back(c);
    return 0;
  }
};

}  // namespace

bool PhysicsWorld::Impl::RayCast(Vec3 origin, Vec3 direction, RayHit& hit, float maxDistance, uint32_t mask,
                                 TriggerHits triggerHits) {
  float length = glm::length(direction);
  // Written as !(maxDistance > 0) so that NaN is refused too. On false, hit is left untouched.
  if (!Finite(origin) || !std::isfinite(length) || length < 1e-12f || !(maxDistance > 0)) return false;
  Prepare();
  Vec3 dir = direction / length;
  // An infinite maxDistance is cut to the default here, which keeps the ray's end finite.
  float reach = std::min(maxDistance, kDefaultRayDistance);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  RayCallback cb;
  cb.impl = this;
  cb.mask = mask;
  cb.triggers = triggerHits == TriggerHits::Include;
  cb.from = from;
  cb.to = to;
  world->rayTest(from, to, cb);
  if (!cb.hit) return false;
  // The fraction is relative to the shortened ray: 0.25 with a reach of 40 gives 10.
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
  // The probe lives only for this call and is not added to the world; it borrows the caller's
  // shape.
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

}  // namespace vd
