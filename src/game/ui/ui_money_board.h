// UIMoneyBoard: the coin counter. It shows the coin total and, whenever the total changes,
// pulses its coin icon and counts up (or down) to the new total in one second. Totals are
// 64-bit all the way, the count included. A traced run gets a "coins_shown" line for each
// figure the board comes to rest on.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/ui/text.h"

#include <cstdint>
#include <string>

namespace game {

class UIMoneyBoard : public vd::Component {
  VD_TYPE(UIMoneyBoard, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIMoneyBoard>& t);

  static constexpr float kPulseScale = 1.15f;
  static constexpr float kPulseSeconds = 0.15f;
  static constexpr float kCountSeconds = 1.0f;
  static constexpr int64_t kCheatCoins = 10000;

  // The handler of the coins-changed event.
  void OnUpdateCoin();
  void UpdateText(bool isAnim);
  // Developer button: 10,000 coins (only when the game runs with the developer flag).
  void CheatCoin();

  int64_t OldCoin() const { return _oldCoin; }
  vd::Transform* CoinObject() const { return _coinObject.Get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(int64_t value);
  std::string BoardName() const;
  std::string SceneName() const;

  vd::Ref<vd::Text> _tmp;
  vd::Ref<vd::Transform> _coinObject;
  int64_t _oldCoin = 0;
};

}  // namespace game
