#include "game/ui/ui_tab_shop.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "game/data/data_manager.h"
#include "game/services/tavlo_bridge.h"

namespace game {

VD_REGISTER(UITabShop)
VD_REGISTER(UITabGem)

void UITabShop::Show() { GetObject().SetActive(true); }
void UITabShop::Hide() { GetObject().SetActive(false); }

void RewardCoinsForAd(const vd::Component* owner, int coins) {
  TavloBridge* bridge = TavloBridge::instance();
  if (!bridge) {
    vd::Log::Warning("Shop: no services bridge; coins for an advertisement are not offered");
    return;
  }
  bridge->ShowRewarded(ServiceCallback(owner,
                                       [coins] {
                                         if (DataManager::I()) DataManager::I()->COIN(DataManager::I()->COIN() + coins);
                                         if (TavloBridge* b = TavloBridge::instance()) b->LogEvent("Reward_GetCoin_Shop");
                                       }),
                       {});
}

void UIItemGem::Describe(vd::TypeBuilder<UIItemGem>& t) {
  t.Field("_coin", &UIItemGem::_coin);
  t.Method("WatchAds_OnClick", &UIItemGem::WatchAds_OnClick);
}
VD_REGISTER(UIItemGem)

void UIItemGem::WatchAds_OnClick() { RewardCoinsForAd(this, _coin); }

}  // namespace game
