/*
 * Fills the configured bullet pools when the manager is created, after the Singleton base has run
 * its own OnCreate.
 */
#include "game/core/pool_manager.h"

#include "engine/object/type_builder.h"

namespace game {

void PoolManager::Describe(vd::TypeBuilder<PoolManager>& t) {
  t.Field("_bossBulletPool", &PoolManager::_bossBulletPool);
  t.Field("_obstacleBullet", &PoolManager::_obstacleBullet);
  t.Field("_playerWheelBullet", &PoolManager::_playerWheelBullet);
  t.Field("_playerWaterClosetBullet", &PoolManager::_playerWaterClosetBullet);
}
VD_REGISTER(PoolManager)

void PoolManager::OnCreate() {
  Singleton<PoolManager>::OnCreate();
  struct Entry {
    TransformPoolSO* pool;
    int count;
  };
  for (Entry e : {Entry{_bossBulletPool.Get(), 10}, Entry{_obstacleBullet.Get(), 10},
                  Entry{_playerWheelBullet.Get(), 5}, Entry{_playerWaterClosetBullet.Get(), 5}}) {
    // Pools are shared assets and may already be filled from an earlier scene. Two fields naming
    // one pool fill it once, with the first count.
    if (!e.pool || e.pool->HasBeenPrewarmed()) continue;
    e.pool->SetParent(&GetTransform());
    e.pool->Prewarm(e.count);
  }
}

}  // namespace game
