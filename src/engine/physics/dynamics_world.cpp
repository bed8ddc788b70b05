// DynamicsWorld: the Bullet world with its per-step work trimmed to what moves.
#include "engine/physics/bullet_world.h"

#include <cmath>

namespace vd {

using detail::BodyRec;

// Refits only active bodies in the non-static list. A static or sleeping object that is moved is
// not refitted by this pass and needs its own UpdateAabb call.
void detail::DynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isActive()) UpdateAabb(body);
  }
}

void detail::DynamicsWorld::UpdateAabb(btCollisionObject* object) {
  btBroadphaseProxy* proxy = object->getBroadphaseHandle();
  // A removed body has no proxy, yet may stay in the list until Prune runs.
  if (!proxy) return;
  const btCollisionShape* shape = object->getCollisionShape();
  btVector3 lo, hi;
  shape->getAabb(object->getWorldTransform(), lo, hi);
  // Bullet's threshold for the shape shrinks with its size; the global value caps the padding for
  // large shapes.
  const btScalar pad = btMin(shape->getContactBreakingThreshold(gContactBreakingThreshold), gContactBreakingThreshold);
  const btVector3 padding(pad, pad, pad);
  lo -= padding;
  hi += padding;
  const btRigidBody* body = btRigidBody::upcast(object);
  // With continuous collision on, the box also covers the interpolation pose, so that the
  // broadphase sees pairs along the path and not just at one end.
  if (body && body->getCcdMotionThreshold() > 0 && !object->isStaticOrKinematicObject()) {
    btVector3 lo2, hi2;
    shape->getAabb(object->getInterpolationWorldTransform(), lo2, hi2);
    lo.setMin(lo2 - padding);
    hi.setMax(hi2 + padding);
  }
  // A body flung out of all reason (a non-finite pose) keeps its last box.
  if (!std::isfinite(lo.x() + lo.y() + lo.z() + hi.x() + hi.y() + hi.z())) return;
  m_broadphasePairCache->setAabb(proxy, lo, hi, m_dispatcher1);
}

void detail::DynamicsWorld::AddBody(btRigidBody* body, BodyRec& rec, int group, int mask) {
  if (!body->isStaticObject()) {
    StartSimulating(body, rec);
  } else {
    body->setActivationState(ISLAND_SLEEPING);
  }
  btCollisionWorld::addCollisionObject(body, group, mask);
}

void detail::DynamicsWorld::RemoveBody(btRigidBody* body, BodyRec& rec) {
  StopSimulating(rec);
  btCollisionWorld::removeCollisionObject(body);  // the list entry waits for Prune()
}

void detail::DynamicsWorld::Prune() {
  if (!_stale) return;
  _stale = false;
  int keep = 0;
  // Compacts in place and keeps the order: if B of A, B, C has stopped, C moves to slot 1 and the
  // size becomes 2. Records are read through the user pointer, so a removed body's record must
  // live until this has run.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    auto* rec = static_cast<BodyRec*>(body->getUserPointer());
    if (rec->simulating) {
      m_nonStaticRigidBodies[keep++] = body;
    } else {
      rec->listed = false;
    }
  }
  m_nonStaticRigidBodies.resize(keep);
}

}  // namespace vd
