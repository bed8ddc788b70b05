// What the fighters read from the level being played. The level controller implements it;
// a developer scene without one (the pose lab) may carry its own. What a fighter tells the
// level (its run reached the clash, the duel's end) goes through the event hub instead.
#pragma once

#include "engine/core/math.h"

#include <vector>

namespace game {

class WaveInfoSO;

class ILevelInfo {
 public:
  virtual ~ILevelInfo() = default;
  virtual bool IsLevelBonus() const = 0;
  // The coins the bonus stage's pick-ups collected in this level (0 at its start).
  virtual int CoinBonus() const = 0;
  virtual void SetCoinBonus(int coins) = 0;
  // The wave being fought; none on a bonus level or in a developer scene.
  virtual WaveInfoSO* CurrentWave() const { return nullptr; }
  // The points of the jump run of the player's fighter or of the enemy; none without a jump path.
  virtual std::vector<vd::Vec3> JumpPath(bool player) const {
    (void)player;
    return {};
  }

  // The active component that implements it, or null. Found once and kept while it lives;
  // while there is none every call searches the loaded scenes again.
  static ILevelInfo* Find();
};

}  // namespace game
