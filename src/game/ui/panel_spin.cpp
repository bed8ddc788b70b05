/*
 * Draws, pays and then shows the prize of each spin, in that order. Both spin buttons lead to
 * SpinStep, which draws a slot, starts the wheel, takes the use that pays for the spin and hands
 * out the prize while the wheel still turns. The wheel's callback later runs OnSpinDone, which
 * marks the slot and shows what was paid. The configured types, coin amounts, weights and slot
 * widgets are parallel lists with one index per slot; InitReward turns them into _spinRewardInfos,
 * and _itemReceiveds keeps the won indices out of the draw.
 */
#include "game/ui/panel_spin.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/object/scene_object.h"
#include "game/data/data_manager.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/collection_system.h"
#include "game/ui/item_icon.h"
#include "game/ui/timed_buttons.h"
#include "game/ui/ui_item_spin_reward.h"
#include "game/ui/ui_receive_skin.h"

#include <algorithm>

namespace game {

void PanelSpin::Describe(vd::TypeBuilder<PanelSpin>& t) {
  t.Field("_spin", &PanelSpin::_spin);
  t.Field("_iconCoin", &PanelSpin::_iconCoin);
  t.Field("_uIItemSpinRewards", &PanelSpin::_uIItemSpinRewards);
  t.Field("_uIReceiveSkin", &PanelSpin::_uIReceiveSkin);
  t.Field("_collectionSystem", &PanelSpin::_collectionSystem);
  t.Field("_configs", &PanelSpin::_configs);
  t.Field("_coinReceives", &PanelSpin::_coinReceives);
  t.Field("_percentReceives", &PanelSpin::_percentReceives);
  t.Field("_spinButtons", &PanelSpin::_spinButtons);
  t.Field("_clockFreeSpin", &PanelSpin::_clockFreeSpin);
  t.Field("_dayCountAdsSpin", &PanelSpin::_dayCountAdsSpin);
  t.Method("FreeSpin_OnClick", &PanelSpin::FreeSpin_OnClick);
  t.Method("WatchAdsSpin_OnClick", &PanelSpin::WatchAdsSpin_OnClick);
  t.Method("Close_Click", &PanelSpin::Close_Click);
}
VD_REGISTER(PanelSpin)

UIItemSpinReward* PanelSpin::Slot(int i) const {
  return i >= 0 && i < static_cast<int>(_uIItemSpinRewards.size()) ? _uIItemSpinRewards[static_cast<size_t>(i)].Get()
                                                                   : nullptr;
}

void PanelSpin::OnEnable() {
  // Each opening begins a new round in which no slot counts as won.
  _itemReceiveds.clear();
  InitReward();
  // The buttons follow the wheel's own flag, so a lock set by an earlier spin does not outlast it.
  SetButtonsInteractable(!(_spin && _spin->spinning));
}

void PanelSpin::InitReward() {
  // Every entry starts from its default, so no item id or count of the last round is carried over.
  _spinRewardInfos.assign(_configs.size(), {});
  SkinConfig* skins = SkinConfig::I();
  WeaponConfig* weapons = WeaponConfig::I();
  for (size_t i = 0; i < _configs.size(); ++i) {
    SpinRewardInfo& info = _spinRewardInfos[i];
    // A coin list shorter than the slot list counts as 0 coins for the slots it does not reach.
    const int coins = i < _coinReceives.size() ? _coinReceives[i] : 0;
    UIItemSpinReward* slot = Slot(static_cast<int>(i));
    info.Type = _configs[i];
    if (info.Type == TypeSpinReward::Coin) {
      info.Count = coins;
      if (slot) slot->Init(info.Count);
      continue;
    }
    if (info.Type == TypeSpinReward::Skin) {
      // With no locked skin, or no skin config, control passes the continue and reaches the coin
      // fallback below; the weapon branch does the same.
      if (SkinInfoSO* s = skins ? skins->GetLock() : nullptr) {
        info.IDItem = static_cast<int>(s->TypeSkin);
        if (slot) slot->Init(IconSprite(s->Icon.Get()), 1.75f, true, 0);
        continue;
      }
    } else if (WeaponInfoSO* w = weapons ? weapons->GetRandomLockNormal() : nullptr) {
      info.IDItem = static_cast<int>(w->TypeWeapon);
      if (slot) slot->Init(IconSprite(w->Icon.Get()), 1.75f, false, 0);
      continue;
    }
    // Nothing left to unlock: the slot pays its coins.
    info.Type = TypeSpinReward::Coin;
    // The entry is rewritten as a full coin prize, because payment and display both go by its
    // type. A skin slot with 300 in the coin list then pays and shows 300 coins.
    info.IDItem = 0;
    info.Count = coins;
    if (slot) slot->Init(_iconCoin.Get(), 1, false, info.Count);
  }
}

// Puts each slot's index into a bag as often as its weight and draws one entry. With weights 50,
// 30 and 20 and slot 0 already won, the bag holds thirty 1s and twenty 2s, so slot 1 comes up with
// a chance of 30 in 50, or 60%.
int PanelSpin::GetRandomReward() const {
  std::vector<int> bag;
  for (int i = 0; i < static_cast<int>(_spinRewardInfos.size()); ++i) {
    if (std::find(_itemReceiveds.begin(), _itemReceiveds.end(), i) != _itemReceiveds.end()) continue;
    int weight = i < static_cast<int>(_percentReceives.size()) ? _percentReceives[static_cast<size_t>(i)] : 0;
    for (int k = 0; k < weight; ++k) bag.push_back(i);
  }
  // The bag is empty when the slots not yet won have no positive weight, or when none is left.
  if (bag.empty()) return -1;
  return bag[static_cast<size_t>(vd::Random::Range(0, static_cast<int>(bag.size())))];
}

void PanelSpin::SetButtonsInteractable(bool interactable) {
  if (vd::UIGroup* group = _spinButtons.Get()) group->SetInteractable(interactable);
}

// The order matters: first the checks and the draw, then the start of the wheel, and only after a
// start that succeeded the spending and the payment. A false return means that nothing was spent
// or paid.
bool PanelSpin::SpinStep(const std::function<PrefEntries()>& spend) {
  SpinWheel* wheel = _spin.Get();
  if (!wheel || wheel->spinning) return false;
  int id = GetRandomReward();
  if (id < 0) {
    vd::Log::Warning("PanelSpin: no slot can be won (weights of 0?); the wheel does not turn");
    return false;
  }
  _idReward = id;
  // The prize as it stands now: the slots may be filled anew before the wheel stops.
  SpinRewardInfo prize = _spinRewardInfos[static_cast<size_t>(id)];
  // The callback runs when the wheel stops, by which time the panel may be gone; the Ref lets it
  // notice this, where a bare pointer could not.
  vd::Ref<PanelSpin> self(this);
  bool started = wheel->Spin(id, [self, prize] {
    if (!self) return;
    self->SetButtonsInteractable(true);
    self->OnSpinDone(prize);
  });
  if (!started) return false;
  SetButtonsInteractable(false);
  // The use is taken first and its entries go along with the prize, so both are saved together.
  // Without a spend function the entries are empty.
  ReceiveReward(prize, spend ? spend() : PrefEntries{});
  return true;
}

void PanelSpin::FreeSpin_OnClick() {
  if (_spin && _spin->spinning) return;
  // A plain pointer is enough here, as SpinStep calls the function before it returns.
  ButtonClockCount* clock = _clockFreeSpin.Get();
  SpinStep([clock] {
    if (!clock) return PrefEntries{};
    clock->ClickMe();
    return clock->Entries();
  });
}

void PanelSpin::WatchAdsSpin_OnClick() {
  // No advertisement for a spin that could not start.
  if (_spin && _spin->spinning) return;
  // The advertisement ends at some later time, so the day count is held by a Ref and checked again
  // when the use is taken.
  vd::Ref<ButtonDayCount> ration(_dayCountAdsSpin.Get());
  auto spend = [ration] {
    ButtonDayCount* c = ration.Get();
    if (!c) return PrefEntries{};
    c->ClickMe();
    return c->Entries();
  };
  TavloBridge* bridge = TavloBridge::instance();
  if (!bridge) {
    // Without a bridge there is no advertisement to wait for: the spin starts at once, still takes
    // a use of the day count and logs no event.
    SpinStep(spend);
    return;
  }
  bridge->ShowRewarded(ServiceCallback(this,
                                       [this, spend] {
                                         // SpinStep checks the wheel again, as things may have
                                         // changed during the advertisement; a spin that does not
                                         // start takes no use and logs nothing.
                                         if (!SpinStep(spend)) return;
                                         if (TavloBridge* b = TavloBridge::instance()) b->LogEvent("Reward_Spin");
                                       }),
                       {});
}

void PanelSpin::Close_Click() {
  if (UIManager::I()) UIManager::I()->Hide<PanelSpin>();
}

void PanelSpin::OnSpinDone(const SpinRewardInfo& rewardInfo) {
  // _idReward still names this spin's slot, since SpinStep refuses to draw another while the wheel
  // turns.
  if (UIItemSpinReward* slot = Slot(_idReward)) slot->Received();
  _itemReceiveds.push_back(_idReward);
  // Nothing is paid here. The item is looked up by the id in the prize copy and not through the
  // slot, whose contents may have been refilled during the spin.
  switch (rewardInfo.Type) {
    case TypeSpinReward::Coin:
      ShowGrantedCoins(_collectionSystem.Get());
      break;
    case TypeSpinReward::Skin: {
      SkinInfoSO* s = SkinConfig::I() ? SkinConfig::I()->Get(static_cast<TypeSkin>(rewardInfo.IDItem)) : nullptr;
      if (UIReceiveSkin* reveal = _uIReceiveSkin.Get(); s && reveal) reveal->Show(IconSprite(s->Icon.Get()));
      break;
    }
    case TypeSpinReward::Weapon: {
      WeaponInfoSO* w =
          WeaponConfig::I() ? WeaponConfig::I()->Get(static_cast<TypeWeapon>(rewardInfo.IDItem)) : nullptr;
      if (UIReceiveSkin* reveal = _uIReceiveSkin.Get(); w && reveal) reveal->Show(IconSprite(w->Icon.Get()));
      break;
    }
  }
  // The sixth win clears the list before the refill, so the next draw leaves no slot out as won.
  if (static_cast<int>(_itemReceiveds.size()) >= kSlots) {
    _itemReceiveds.clear();
    InitReward();
  }
}

// Pays by one of two routes, each of which passes the ration to the save of the prize: coins
// through GrantCoins, unlocked items through SaveWithPrefs at the end.
void PanelSpin::ReceiveReward(const SpinRewardInfo& rewardInfo, const PrefEntries& ration) {
  DataManager* data = DataManager::I();
  if (!data) {
    vd::Log::Error("PanelSpin: no data manager; the prize is not paid");
    return;
  }
  switch (rewardInfo.Type) {
    case TypeSpinReward::Coin:
      data->GrantCoins(rewardInfo.Count, 0, ration);
      // Returns instead of breaking, because GrantCoins has already been given the ration and the
      // save below is for items.
      return;
    case TypeSpinReward::Skin:
      if (SkinInfoSO* s = SkinConfig::I() ? SkinConfig::I()->Get(static_cast<TypeSkin>(rewardInfo.IDItem)) : nullptr) {
        s->Unlock();
      }
      break;
    case TypeSpinReward::Weapon:
      if (WeaponInfoSO* w =
              WeaponConfig::I() ? WeaponConfig::I()->Get(static_cast<TypeWeapon>(rewardInfo.IDItem)) : nullptr) {
        w->Unlock();
      }
      break;
  }
  data->SaveWithPrefs(ration);
}

}  // namespace game
