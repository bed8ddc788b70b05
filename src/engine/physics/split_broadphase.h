// The broadphase: which collision objects are close enough to look at. Pairs of two
// non-trigger objects that are both static or kinematic never matter, and a fighter's body is
// a thousand such kinematic cubes packed tightly and moved every frame. So proxies live in two
// trees: a passive one (non-trigger static or kinematic objects) and an active one (dynamic
// bodies and triggers). A moved passive proxy looks only into the small active tree; an active
// one looks into both. Pairs go through the pair cache's filter as usual.
//
// Every proxy also knows its partners, so that taking an object out of the world touches its
// own pairs only; Bullet's pair cache would sweep all of them, twice, for each object.
//
// Included only by src/engine/physics/*.cpp.
#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <vector>

namespace vd::detail {

class SplitPairCache;

class SplitBroadphase final : public btBroadphaseInterface {
 public:
  struct Proxy : btBroadphaseProxy {
    btDbvtNode* leaf = nullptr;
    bool passive = false;
    btAlignedObjectArray<Proxy*> partners;
  };

  SplitBroadphase();
  ~SplitBroadphase() override;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int group, int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  // Drops the pairs whose boxes no longer touch.
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override;
  const btOverlappingPairCache* getOverlappingPairCache() const override;
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

  // The objects changed kind (kinematic, dynamic, asleep): file each proxy in the right tree
  // and look for the pairs it may now have, once all are filed. Pairs they may no longer have
  // stay until their boxes part.
  void Refresh(const std::vector<btBroadphaseProxy*>& proxies);

 private:
  void FindPairs(Proxy& proxy);

  SplitPairCache* _pairs;
  btDbvt _active, _passive;
  btAlignedObjectArray<const btDbvtNode*> _rayStack;
  int _nextId = 1;
  bool _moved = false;  // since the last cleanup
};

}  // namespace vd::detail
