// Trigger contacts: new and ended overlaps of a trigger with any collider, delivered to the
// components of both sides after each step.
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

// Gathers the penetrating contacts of each trigger into found, then compares them with overlaps,
// the sorted pairs kept from the previous call, to split them into begun, continuing and ended.
// The hooks run last, when the new list is already in place.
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
      // The manifold query appends to the array, so it is emptied for each pair; resize(0) keeps
      // its memory.
      manifolds.resize(0);
      pair->m_algorithm->getAllContactManifolds(manifolds);
      for (int m = 0; m < manifolds.size(); ++m) {
        btPersistentManifold* manifold = manifolds[m];
        // The ghost may be either body of the manifold, and the child index and contact position
        // must be those of the other side.
        bool ghostFirst = manifold->getBody0() == ghost;
        for (int k = 0; k < manifold->getNumContacts(); ++k) {
          const btManifoldPoint& pt = manifold->getContactPoint(k);
          // Bullet also keeps points that are close but still apart, with a positive distance.
          // Only real penetration counts here, so a surface touching at exactly 0 is no overlap.
          if (pt.getDistance() >= 0) continue;
          ColliderRec* oc = ColliderOf(other, ghostFirst ? pt.m_index1 : pt.m_index0,
                                       ghostFirst ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
          if (!oc || oc == c) continue;
          found.push_back({PairKey(c, oc), c, oc});
        }
      }
    }
  }
  // One pair can be found many times: once per contact point, and from both sides when two
  // triggers overlap. Sorting puts equal keys side by side for unique, and gives the merge below
  // the order it relies on.
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key < y.key; });
  found.erase(std::unique(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key == y.key; }),
              found.end());

  std::vector<OverlapPair> next, began, ended;
  next.reserve(found.size());
  size_t i = 0, k = 0;
  // Both lists ascend by key, so one pass finds the differences. With old keys 1, 3 and found keys
  // 1, 5, pair 1 carries on, 3 has ended and 5 has begun; next becomes 1, 5 and is sorted again
  // for the following step.
  while (i < overlaps.size() || k < found.size()) {
    if (k == found.size() || (i < overlaps.size() && overlaps[i].key < found[k].key)) {
      ended.push_back(std::move(overlaps[i++]));
    } else if (i == overlaps.size() || found[k].key < overlaps[i].key) {
      const Found& f = found[k++];
      // The lower serial goes first, matching PairKey, which puts it in the upper half of the key.
      // The check in deliver compares a with the upper half and b with the lower.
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
    // Asked again before each component, since the hook before it may have ended the pair's
    // validity. It holds for ended pairs too: if either collider was disabled or destroyed, no end
    // is delivered.
    auto live = [&] {
      Collider* a = o.a.Get();
      Collider* b = o.b.Get();
      // Still the same registration: a collider disabled and enabled again is a new party.
      return a && b && a->IsActiveAndEnabled() && b->IsActiveAndEnabled() && a->_rec && b->_rec &&
             a->_rec->serial == serialA && b->_rec->serial == serialB;
    };
    auto deliverTo = [&](const Ref<SceneObject>& target, const Ref<Collider>& other) {
      // The object, the component count and the component are looked up afresh each round, because
      // a hook may add or remove components and so invalidate an iterator.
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
      // Both targets are fixed before the first hook runs, so a hook that detaches the collider
      // from its body doesn't change who is told.
      Ref<SceneObject> own(&self->GetObject());
      RigidBody* rb = self->AttachedBody();
      // Left null when the body sits on the collider's own object, whose components would
      // otherwise be called twice.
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

}  // namespace vd
