// DeveloperLevel: stands in for the level controller in developer scenes (the pose lab) and
// tests, so that the fighters there know what kind of level they are on.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/fighters/level_info.h"

namespace game {

class DeveloperLevel : public vd::Component, public ILevelInfo {
  VD_TYPE(DeveloperLevel, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<DeveloperLevel>& t);

  bool IsLevelBonus() const override { return _isLevelBonus; }
  void SetLevelBonus(bool bonus) { _isLevelBonus = bonus; }
  int CoinBonus() const override { return _coinBonus; }
  void SetCoinBonus(int coins) override { _coinBonus = coins; }

 private:
  bool _isLevelBonus = true;
  int _coinBonus = 0;
};

}  // namespace game
