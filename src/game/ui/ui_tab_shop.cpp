/*
 * Shows and hides the shop's tabs and turns a watched advertisement into coins. A coin offer
 * passes its amount and the day count found beside it to RewardCoinsForAd, which asks the bridge
 * for the advertisement and leaves the spending, granting and logging to the reward callback.
 */
#include "game/ui/ui_tab_shop.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "game/core/event_manager.h"
#include "game/data/data_manager.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/timed_buttons.h"

namespace game {

VD_REGISTER(UITabShop)
VD_REGISTER(UITabGem)

void UITabShop::Show() { GetObject().SetActive(true); }
void UITabShop::Hide() { GetObject().SetActive(false); }

void RewardCoinsForAd(const vd::Component* owner, int coins, ButtonDayCount* ration) {
  TavloBridge* bridge = TavloBridge::instance();
  if (!bridge) {
    vd::Log::Warning("Shop: no services bridge; coins for an advertisement are not offered");
    return;
  }
  // The reward comes later, when the button may be gone, so the day count is held by a reference
  // and looked up again then.
  vd::Ref<ButtonDayCount> use(ration);
  bridge->ShowRewarded(ServiceCallback(owner,
                                       [coins, use] {
                                         PrefEntries spent;
                                         if (ButtonDayCount* c = use.Get()) {
                                           // The use is counted before the entries are read, so
                                           // that they carry it into the same save as the coins.
                                           c->ClickMe();
                                           spent = c->Entries();
                                         }
                                         if (DataManager::I()) {
                                           DataManager::I()->GrantCoins(coins, 0, spent);
                                           // Announced after the grant, so that listeners such as
                                           // the coin counter read the new total.
                                           EventManager::ChangeCoin();
                                         }
                                         if (TavloBridge* b = TavloBridge::instance())
                                           b->LogEvent("Reward_GetCoin_Shop");
                                       }),
                       {});
}

void UIItemGem::Describe(vd::TypeBuilder<UIItemGem>& t) {
  t.Field("_coin", &UIItemGem::_coin);
  t.Method("WatchAds_OnClick", &UIItemGem::WatchAds_OnClick);
}
VD_REGISTER(UIItemGem)

void UIItemGem::WatchAds_OnClick() { RewardCoinsForAd(this, _coin, GetComponent<ButtonDayCount>()); }

}  // namespace game
