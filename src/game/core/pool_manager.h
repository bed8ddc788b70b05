// Prewarms the bullet pools at start.
#pragma once

#include "game/core/singleton.h"
#include "game/core/transform_pool.h"

namespace game {

// Gives access to the configured pools. An accessor returns null when its field is empty, and
// OnCreate passes over such a field, so callers have to check.
class PoolManager : public Singleton<PoolManager> {
  VD_TYPE(PoolManager, Singleton<PoolManager>)
 public:
  static void Describe(vd::TypeBuilder<PoolManager>& t);
  TransformPoolSO* BossBulletPool() const { return _bossBulletPool.Get(); }
  TransformPoolSO* ObstacleBulletPool() const { return _obstacleBullet.Get(); }
  TransformPoolSO* PlayerWheelBullet() const { return _playerWheelBullet.Get(); }
  TransformPoolSO* PlayerWaterCloset() const { return _playerWaterClosetBullet.Get(); }

 protected:
  // Prewarms 10 members for the boss and obstacle pools and 5 for each player pool.
  void OnCreate() override;

 private:
  vd::Ref<TransformPoolSO> _bossBulletPool;
  vd::Ref<TransformPoolSO> _obstacleBullet;
  vd::Ref<TransformPoolSO> _playerWheelBullet;
  vd::Ref<TransformPoolSO> _playerWaterClosetBullet;
};

}  // namespace game
