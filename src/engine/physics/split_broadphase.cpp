/*
 * Finds candidate pairs for Bullet with two bounding box trees, one for active proxies and one for
 * passive ones that need no pairs among themselves. Each proxy has one fattened leaf in one tree,
 * and a new search runs only when it is created, leaves that leaf or is refreshed. Searches only
 * add pairs; calculateOverlappingPairs later drops those whose leaves have parted. The pair cache
 * reports each change to a tracker, which keeps a partner list on both proxies, so that removing
 * one need not walk all pairs. A changed collision flag moves a proxy to the other tree only
 * through Refresh.
 */
#include "engine/physics/split_broadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <initializer_list>

namespace vd::detail {

namespace {

// Boxes are fattened so that small moves need no new tree search, by a margin that grows with
// the box (a fixed one would pair every small cube of a heap with all its neighbours). Passive
// proxies only meet the few active ones, so they can afford a larger margin; an active one
// gets a twentieth of its smallest side, which keeps the cubes of a broken body from pairing
// with neighbours they do not touch.
btScalar MarginFor(const btVector3& aabbMin, const btVector3& aabbMax, bool passive) {
  btVector3 d = aabbMax - aabbMin;
  btScalar smallest = btMin(d.x(), btMin(d.y(), d.z()));
  // A cube of side 1 hits both upper limits: 0.1 passive, 0.05 active. One of side 0.2 gets 0.1
  // and 0.01. The smallest side counts, so a 10 x 10 x 0.1 plate gets only 0.05 or 0.005.
  return passive ? btMin(btMax(0.5f * smallest, 0.01f), 0.1f) : btMin(btMax(0.05f * smallest, 0.001f), 0.05f);
}

constexpr btScalar kLookAhead = 3;

// m_userIndex3 == 1 marks a sleeping dynamic body held static: it must still meet kinematic
// bodies that may push it awake, so it stays in the active tree.
bool IsPassive(const void* userPtr) {
  auto* o = static_cast<const btCollisionObject*>(userPtr);
  int f = o->getCollisionFlags();
  // Objects without contact response, such as triggers, count as active even when static or
  // kinematic; as passive ones they would never be paired with static or kinematic colliders.
  return (f & (btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT)) != 0 &&
         (f & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0 && o->getUserIndex3() != 1;
}

struct PairFinder final : btDbvt::ICollide {
  btOverlappingPairCache* pairs;
  btBroadphaseProxy* self;
  PairFinder(btOverlappingPairCache* p, btBroadphaseProxy* s) : pairs(p), self(s) {}
  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
    // The search also meets the proxy's own leaf, hence the test. Finding a known pair again does
    // no harm: the cache applies its filter and keeps each pair once.
    if (other != self) pairs->addOverlappingPair(self, other);
  }
};

struct RayTester final : btDbvt::ICollide {
  btBroadphaseRayCallback& callback;
  explicit RayTester(btBroadphaseRayCallback& c) : callback(c) {}
  void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

struct AabbTester final : btDbvt::ICollide {
  btBroadphaseAabbCallback& callback;
  explicit AabbTester(btBroadphaseAabbCallback& c) : callback(c) {}
  void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

using Proxy = SplitBroadphase::Proxy;

void Forget(Proxy* p, Proxy* partner) {
  // The search returns the size when nothing is found, which makes a missing partner a no-op.
  // Removal swaps with the last entry, so the order is not kept: taking A from A, B, C leaves C,
  // B.
  int i = p->partners.findLinearSearch(partner);
  if (i < p->partners.size()) {
    p->partners.swap(i, p->partners.size() - 1);
    p->partners.pop_back();
  }
}

// Told of every pair made and dropped (the pair cache's "ghost" hook, which it passes on to the
// ghost objects' own one).
struct PairTracker final : btOverlappingPairCallback {
  btOverlappingPairCallback* ghosts = nullptr;
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
    // Both lists must name each other, since either proxy may be destroyed first. The casts hold
    // because createProxy makes every proxy as a Proxy.
    static_cast<Proxy*>(a)->partners.push_back(static_cast<Proxy*>(b));
    static_cast<Proxy*>(b)->partners.push_back(static_cast<Proxy*>(a));
    if (ghosts) ghosts->addOverlappingPair(a, b);
    return nullptr;
  }
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override {
    Forget(static_cast<Proxy*>(a), static_cast<Proxy*>(b));
    Forget(static_cast<Proxy*>(b), static_cast<Proxy*>(a));
    if (ghosts) ghosts->removeOverlappingPair(a, b, dispatcher);
    return nullptr;
  }
  // Nothing to do: SplitPairCache removes a proxy's pairs one by one, and each removal reaches the
  // hook above.
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
};

}  // namespace

// Replaces the two operations for which Bullet's hashed cache walks all its pairs with walks over
// one proxy's partners. This is correct only while the tracker hears of every pair added and
// removed.
class SplitPairCache final : public btHashedOverlappingPairCache {
 public:
  SplitPairCache() { m_ghostPairCallback = &_tracker; }
  // The callback is chained behind the tracker. If it took the tracker's place, the partner lists
  // would silently stop being updated.
  void setInternalGhostPairCallback(btOverlappingPairCallback* callback) override { _tracker.ghosts = callback; }

  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    auto* p = static_cast<Proxy*>(proxy);
    for (int i = 0; i < p->partners.size(); ++i) {
      // Cleaning frees the pair's collision algorithm but keeps the pair, so the partner list does
      // not change during this loop.
      if (btBroadphasePair* pair = findPair(p, p->partners[i])) cleanOverlappingPair(*pair, dispatcher);
    }
  }
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    auto* p = static_cast<Proxy*>(proxy);
    while (p->partners.size() > 0) {
      // The removal shrinks the list through the tracker, so the loop takes the last entry each
      // time instead of counting an index up.
      int before = p->partners.size();
      Proxy* partner = p->partners[before - 1];
      removeOverlappingPair(p, partner, dispatcher);
      // Without this an entry unknown to the cache would keep the loop running forever.
      if (p->partners.size() == before) p->partners.pop_back();  // the cache did not have it
    }
  }

 private:
  PairTracker _tracker;
};

SplitBroadphase::SplitBroadphase() : _pairs(new SplitPairCache()) {}

SplitBroadphase::~SplitBroadphase() { delete _pairs; }

btOverlappingPairCache* SplitBroadphase::getOverlappingPairCache() { return _pairs; }
const btOverlappingPairCache* SplitBroadphase::getOverlappingPairCache() const { return _pairs; }

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int /*shapeType*/,
                                                void* userPtr, int group, int mask, btDispatcher* /*dispatcher*/) {
  auto* p = new Proxy();
  // The proxy holds the exact box, the leaf the fattened one; setAabb compares the two.
  p->m_aabbMin = aabbMin;
  p->m_aabbMax = aabbMax;
  p->m_clientObject = userPtr;
  p->m_collisionFilterGroup = group;
  p->m_collisionFilterMask = mask;
  // The pair cache orders and hashes pairs by this id, so no two live proxies may share one.
  p->m_uniqueId = _nextId++;
  p->passive = IsPassive(userPtr);
  btScalar m = MarginFor(aabbMin, aabbMax, p->passive);
  btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  volume.Expand(btVector3(m, m, m));
  // The leaf has to exist before FindPairs, which searches with the leaf's volume.
  p->leaf = (p->passive ? _passive : _active).insert(volume, p);
  FindPairs(*p);
  return p;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto* p = static_cast<Proxy*>(proxy);
  (p->passive ? _passive : _active).remove(p->leaf);
  // The pairs go while the proxy still exists, because the tracker edits its list and those of its
  // partners. Deleting it earlier would leave them with dangling pointers.
  _pairs->removeOverlappingPairsContainingProxy(p, dispatcher);
  delete p;
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* /*dispatcher*/) {
  auto* p = static_cast<Proxy*>(proxy);
  // Taken before the old box is overwritten. A cube of side 1 that fell 0.2 since the last call
  // gets 0.05 on every side and 0.6 more downwards, so three further steps of that size fit before
  // the next search. Passive proxies get the margin only.
  const btVector3 moved = aabbMin - p->m_aabbMin;
  p->m_aabbMin = aabbMin;
  p->m_aabbMax = aabbMax;
  btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  // While the exact box stays inside the leaf, no pair can be missed, as searches compare leaves.
  // This is the cheap path for small moves.
  if (p->leaf->volume.Contain(volume)) return;
  btScalar m = MarginFor(aabbMin, aabbMax, p->passive);
  volume.Expand(btVector3(m, m, m));
  // A body on the move is filed ahead along its way, a few steps' worth, so that a falling
  // cube is not searched for anew every step.
  if (!p->passive) volume.SignedExpand(moved * kLookAhead);
  (p->passive ? _passive : _active).update(p->leaf, volume);
  FindPairs(*p);
}

void SplitBroadphase::Refresh(const std::vector<btBroadphaseProxy*>& proxies) {
  for (btBroadphaseProxy* proxy : proxies) {
    auto* p = static_cast<Proxy*>(proxy);
    bool passive = IsPassive(p->m_clientObject);
    // A proxy whose kind did not change keeps its leaf, but the second loop still searches for its
    // pairs.
    if (passive == p->passive) continue;
    btDbvtVolume volume = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
    btScalar m = MarginFor(p->m_aabbMin, p->m_aabbMax, passive);
    volume.Expand(btVector3(m, m, m));
    (p->passive ? _passive : _active).remove(p->leaf);
    p->passive = passive;
    p->leaf = (passive ? _passive : _active).insert(volume, p);
  }
  // A separate pass, so that each search sees all proxies in their new trees. In a single loop,
  // two bodies turning passive together could be paired, as the first would still find the second
  // in the active tree.
  for (btBroadphaseProxy* proxy : proxies) FindPairs(*static_cast<Proxy*>(proxy));
}

void SplitBroadphase::FindPairs(Proxy& p) {
  // Tells calculateOverlappingPairs that leaves may have changed and old pairs need checking.
  _moved = true;
  PairFinder finder(_pairs, &p);
  _active.collideTV(_active.m_root, p.leaf->volume, finder);
  // Skipped for passive proxies, which keeps a large static scene from pairing with itself. A
  // passive and an active proxy are still found from whichever side searches.
  if (!p.passive) _passive.collideTV(_passive.m_root, p.leaf->volume, finder);
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
  RayTester tester(rayCallback);
  // Both trees are walked, and the callback decides which hit is nearest. The walks share the
  // member _rayStack, so two ray tests must not run at once.
  for (btDbvt* tree : {&_active, &_passive}) {
    tree->rayTestInternal(tree->m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                          rayCallback.m_lambda_max, aabbMin, aabbMax, _rayStack, tester);
  }
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  AabbTester tester(callback);
  btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  // Leaves are fattened, so the callback can also receive objects slightly outside the box and has
  // to test more closely itself.
  _active.collideTV(_active.m_root, volume, tester);
  _passive.collideTV(_passive.m_root, volume, tester);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // Reinserts one leaf per tree and call, which keeps the trees in shape bit by bit, also in steps
  // where nothing moved.
  _active.optimizeIncremental(1);
  _passive.optimizeIncremental(1);
  if (!_moved) return;
  _moved = false;
  struct Stale final : btOverlapCallback {
    bool processOverlap(btBroadphasePair& pair) override {
      auto* a = static_cast<Proxy*>(pair.m_pProxy0);
      auto* b = static_cast<Proxy*>(pair.m_pProxy1);
      // Compares the fattened leaves, as the searches do. With the exact boxes, a pair could be
      // dropped while both stay inside their leaves, and no new search would bring it back when
      // they meet.
      return !Intersect(a->leaf->volume, b->leaf->volume);
    }
  } stale;
  // Returning true from processOverlap makes the cache remove the pair, which also updates the
  // partner lists through the tracker.
  _pairs->processAllOverlappingPairs(&stale, dispatcher);
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  // With both trees empty the result is a box of zero size at the origin. Otherwise the bounds
  // come from the roots and include the margins.
  btDbvtVolume bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
  if (_active.m_root && _passive.m_root) {
    Merge(_active.m_root->volume, _passive.m_root->volume, bounds);
  } else if (_active.m_root) {
    bounds = _active.m_root->volume;
  } else if (_passive.m_root) {
    bounds = _passive.m_root->volume;
  }
  aabbMin = bounds.Mins();
  aabbMax = bounds.Maxs();
}

}  // namespace vd::detail
