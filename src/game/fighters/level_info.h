// What the fighters read from the level being played. The level controller implements it;
// a developer scene without one (the pose lab) may carry its own.
#pragma once

namespace game {

class ILevelInfo {
 public:
  virtual ~ILevelInfo() = default;
  virtual bool IsLevelBonus() const = 0;
  // The coins the bonus stage's pick-ups collected in this level (0 at its start).
  virtual int CoinBonus() const = 0;
  virtual void SetCoinBonus(int coins) = 0;

  // The active component that implements it, or null. Found once and kept while it lives;
  // while there is none every call searches the loaded scenes again.
  static ILevelInfo* Find();
};

}  // namespace game
