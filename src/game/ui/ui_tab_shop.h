// The shop's tabs: UITabShop, the base of the weapon, skin and coin tabs (shown and hidden by
// the shop's tab bar); UITabGem, the coin tab; UIItemGem, one coin offer on it, paid by a
// rewarded advertisement, as many a day as the day count on its button allows (a use is spent
// only when the reward is granted).
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace game {

class ButtonDayCount;

class UITabShop : public vd::Component {
  VD_TYPE(UITabShop, vd::Component)
 public:
  void Show();
  void Hide();
};

class UITabGem : public UITabShop {
  VD_TYPE(UITabGem, UITabShop)
};

class UIItemGem : public vd::Component {
  VD_TYPE(UIItemGem, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIItemGem>& t);
  int Coin() const { return _coin; }
  void WatchAds_OnClick();

 private:
  int _coin = 0;
};

// Coins for a rewarded advertisement: on the reward, `coins` are added and a use of `ration`
// (when given) spent, saved together, then "Reward_GetCoin_Shop" is logged. Nothing happens
// without the reward.
void RewardCoinsForAd(const vd::Component* owner, int coins, ButtonDayCount* ration = nullptr);

}  // namespace game
