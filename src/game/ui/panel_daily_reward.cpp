/*
 * Runs a calendar of daily rewards: coins on most days, a skin or a weapon on two set days while
 * one is still locked. The reward day and the date of the last claim are kept in the preferences,
 * and IsCanShow decides from that date whether a claim is due. Claim pays, stores the new day and
 * date together with the reward, redraws the cells and hides the panel after a delay. The cells
 * hold no progress of their own; InitUI redraws them from the panel's two day counters.
 */
#include "game/ui/panel_daily_reward.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/object/scene_object.h"
#include "engine/store/preferences.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/data_manager.h"
#include "game/data/date_text.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/collection_system.h"
#include "game/ui/item_icon.h"

#include <fmt/format.h>

namespace game {

namespace {
vd::Preferences& Prefs() { return vd::Engine::Current().Prefs(); }

// Accepts null and leaves an object alone that is already in the wanted state, so repeated redraws
// do not switch it again.
void SetShown(vd::SceneObject* o, bool shown) {
  if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}
void SetShown(const vd::Ref<vd::SceneObject>& o, bool shown) { SetShown(o.Get(), shown); }
}  // namespace

void DailyRewardInfo::Describe(vd::TypeBuilder<DailyRewardInfo>& t) {
  t.Field("Day", &DailyRewardInfo::Day);
  t.Field("Count", &DailyRewardInfo::Count);
}
VD_REGISTER(DailyRewardInfo)

// --- one day of the calendar -------------------------------------------------------------

void UIItemDailyReward::Describe(vd::TypeBuilder<UIItemDailyReward>& t) {
  t.Field("_icon", &UIItemDailyReward::_icon);
  t.Field("_tmpDay", &UIItemDailyReward::_tmpDay);
  t.Field("_tmpCount", &UIItemDailyReward::_tmpCount);
  t.Field("_tmpItem", &UIItemDailyReward::_tmpItem);
  t.Field("_objectCurrentDay", &UIItemDailyReward::_objectCurrentDay);
  t.Field("_objectReceived", &UIItemDailyReward::_objectReceived);
  t.Field("_sun", &UIItemDailyReward::_sun);
}
VD_REGISTER(UIItemDailyReward)

void UIItemDailyReward::OnCreate() { CaptureLook(); }

// Keeps the configured coin icon, its position and its scale, once. Both OnCreate and InitUI call
// it, so whichever runs first captures the look before an item's icon replaces it; a later capture
// would take the item for the coins.
void UIItemDailyReward::CaptureLook() {
  if (_captured) return;
  _captured = true;
  if (vd::Image* icon = _icon.Get()) {
    _coinSprite = vd::Ref<vd::Sprite>(icon->GetSprite());
    _iconPosition = icon->GetTransform().LocalPosition();
    _iconScale = icon->GetTransform().LocalScale();
  }
}

bool UIItemDailyReward::IsReceived() const { return _objectReceived && _objectReceived->ActiveSelf(); }
bool UIItemDailyReward::IsCurrentDay() const { return _objectCurrentDay && _objectCurrentDay->ActiveSelf(); }
bool UIItemDailyReward::ShowsItem() const { return _sun && _sun->ActiveSelf(); }
std::string UIItemDailyReward::ShownItemName() const {
  const vd::Text* item = _tmpItem.Get();
  return item && item->GetObject().ActiveSelf() ? item->GetText() : std::string();
}

void UIItemDailyReward::InitUI(const DailyRewardInfo& info, int currentRewardDay, int currentDay) {
  _info = info;
  // A cell that showed an item goes back to its coins (the item may be owned since).
  CaptureLook();
  if (vd::Image* icon = _icon.Get()) {
    icon->SetSprite(_coinSprite.Get());
    icon->GetTransform().SetLocalPosition(_iconPosition);
    icon->GetTransform().SetLocalScale(_iconScale);
  }
  if (vd::Text* count = _tmpCount.Get()) {
    count->SetText(vd::FormatThousands(info.Count));
    SetShown(&count->GetObject(), true);
  }
  // Days count from 0 in the data and from 1 on screen: Day 0 reads "Day 1".
  if (vd::Text* day = _tmpDay.Get()) day->SetText(fmt::format("Day {}", info.Day + 1));
  if (vd::Text* item = _tmpItem.Get()) SetShown(&item->GetObject(), false);
  // With currentRewardDay 3, the cells of days 0, 1 and 2 are marked received and day 3 is not.
  SetShown(_objectReceived, info.Day < currentRewardDay);
  SetShown(_objectCurrentDay, info.Day == currentDay);
  SetShown(_sun, false);
}

// Expects InitUI to have run just before: a weapon's icon sets no scale here and relies on the one
// InitUI put back, while a skin's icon is raised and enlarged.
void UIItemDailyReward::InitOtherReward(vd::Sprite* sprite, bool isSkin) {
  SetShown(_sun, true);
  if (vd::Image* icon = _icon.Get()) {
    if (isSkin) {
      icon->GetTransform().SetLocalPosition({0, 35, 0});
      icon->GetTransform().SetLocalScale(vd::Vec3(1.25f));
    } else {
      icon->GetTransform().SetLocalPosition({0, 0, 0});
    }
    icon->SetSprite(sprite);
  }
  if (vd::Text* count = _tmpCount.Get()) SetShown(&count->GetObject(), false);
}

void UIItemDailyReward::InitWeapon(vd::Sprite* sprite) {
  if (vd::Image* icon = _icon.Get()) {
    icon->SetSprite(sprite);
    icon->GetTransform().SetLocalPosition({0, 0, 0});
  }
  if (vd::Text* count = _tmpCount.Get()) SetShown(&count->GetObject(), false);
}

void UIItemDailyReward::ShowItemName(const std::string& name) {
  if (vd::Text* item = _tmpItem.Get()) {
    item->SetText(name);
    SetShown(&item->GetObject(), true);
  }
}

// --- the panel -----------------------------------------------------------------------------

void PanelDailyReward::Describe(vd::TypeBuilder<PanelDailyReward>& t) {
  t.Field("_dailyRewardInfos", &PanelDailyReward::_dailyRewardInfos);
  t.Field("_uIItemDailyRewards", &PanelDailyReward::_uIItemDailyRewards);
  t.Field("_btnClaimX3", &PanelDailyReward::_btnClaimX3);
  t.Field("_btnNoThanks", &PanelDailyReward::_btnNoThanks);
  t.Field("_collectionSystem", &PanelDailyReward::_collectionSystem);
  t.Method("Claim_OnClick", &PanelDailyReward::Claim_OnClick);
  t.Method("ClaimX2_OnClick", &PanelDailyReward::ClaimX2_OnClick);
  t.Method("Close_OnClick", &PanelDailyReward::Close_OnClick);
}
VD_REGISTER(PanelDailyReward)

bool PanelDailyReward::IsCanShow() {
  std::string text = Prefs().GetString(kKeyClaimDay, "");
  if (text.empty()) return true;
  vd::DateTime last;
  if (!DateText::Parse(text, last)) {
    vd::Log::Warning("PanelDailyReward: the last claim '{}' is not a date; a claim is due", text);
    return true;
  }
  return DateText::IsAnotherDay(last, vd::DeviceClock::Now());
}

UIItemDailyReward* PanelDailyReward::Cell(int i) const {
  // Null for an index outside the list as well as for an empty reference, so callers test just the
  // result.
  return i >= 0 && i < static_cast<int>(_uIItemDailyRewards.size()) ? _uIItemDailyRewards[static_cast<size_t>(i)].Get()
                                                                    : nullptr;
}

void PanelDailyReward::OnFirstFrame() {
  // Set up once per scene load (a claim before the first frame already did it).
  if (_started) return;
  if (_uIItemDailyRewards.size() != _dailyRewardInfos.size()) {
    vd::Log::Warning("PanelDailyReward: {} days but {} cells; the days without a cell are not shown",
                     _dailyRewardInfos.size(), _uIItemDailyRewards.size());
  }
  _currenDayReward = Prefs().GetInt(kKeyRewardDay, 0);
  // After the last day a new cycle starts; a stored value below the first day is not a day.
  if (_currenDayReward >= DayCount() || _currenDayReward < 0) _currenDayReward = 0;
  // The highlighted cell is the day to claim or, if today's claim is done, the one before it. With
  // reward day 3 that is cell 3 when a claim is due and cell 2 when not. Reward day 0 with no
  // claim due gives -1, which highlights no cell.
  _currentDay = IsCanShow() ? _currenDayReward : _currenDayReward - 1;
  _started = true;
  InitUI();
}

void PanelDailyReward::InitUI() {
  for (size_t i = 0; i < _uIItemDailyRewards.size() && i < _dailyRewardInfos.size(); ++i) {
    if (UIItemDailyReward* cell = _uIItemDailyRewards[i].Get()) {
      cell->InitUI(_dailyRewardInfos[i], _currenDayReward, _currentDay);
    }
  }
  SkinConfig* skins = SkinConfig::I();
  WeaponConfig* weapons = WeaponConfig::I();
  SkinInfoSO* skin = skins ? skins->Get(kSkinOffer) : nullptr;
  // The set offer gives way to another locked skin once it is owned or missing from the catalog;
  // the weapon below does the same with a random locked normal one.
  if (skins && (!skin || skin->IsUnlocked())) skin = skins->GetLock();
  WeaponInfoSO* weapon = weapons ? weapons->Get(kWeaponOffer) : nullptr;
  if (weapons && (!weapon || weapon->IsUnlocked())) weapon = weapons->GetRandomLockNormal();
  // Kept for Claim, which unlocks the very items shown in the cells. A null one means nothing was
  // left to offer, and that day pays its coins instead.
  _skinInfo = vd::Ref<SkinInfoSO>(skin);
  _weaponInfo = vd::Ref<WeaponInfoSO>(weapon);
  // The cells were reset to coins in the loop above, so the items have to be drawn after it.
  if (UIItemDailyReward* cell = skin ? Cell(kSkinDay) : nullptr) {
    cell->InitOtherReward(IconSprite(skin->Icon.Get()), true);
    cell->ShowItemName(vd::EnumName(skin->TypeSkin));
  }
  if (UIItemDailyReward* cell = weapon ? Cell(kWeaponDay) : nullptr) {
    cell->InitOtherReward(IconSprite(weapon->Icon.Get()), false);
    cell->ShowItemName(weapon->Name);
  }
}

void PanelDailyReward::ActiveMe(UICallback callBack) {
  PanelBase::ActiveMe(std::move(callBack));
  if (IsCanShow()) {
    // Cleared only when a claim is due; the stored date guards the other openings.
    _claimed = false;
    SetShown(_btnClaimX3, true);
    SetShown(_btnNoThanks, false);
    StartRoutine(IE_ShowNoThanks());
  } else {
    SetShown(_btnClaimX3, false);
    SetShown(_btnNoThanks, false);
  }
}

vd::Routine PanelDailyReward::IE_ShowNoThanks() {
  co_await vd::WaitSeconds(kNoThanksDelay);
  // A claim may come during the wait; the button then stays hidden.
  if (!_claimed) SetShown(_btnNoThanks, true);
}

void PanelDailyReward::Claim_OnClick() { Claim(1, false); }

void PanelDailyReward::ClaimX2_OnClick() {
  // Checked before the advertisement so that none is shown for a claim that would be refused.
  // Claim checks again, as its call comes only after the advertisement.
  if (_claimed || !IsCanShow()) return;
  TavloBridge* bridge = TavloBridge::instance();
  if (!bridge) {
    vd::Log::Warning("PanelDailyReward: no services bridge; the doubled claim is not offered");
    return;
  }
  bridge->ShowRewarded(ServiceCallback(this, [this] { Claim(2, true); }), {});
}

void PanelDailyReward::Claim(int multiple, bool advertised) {
  if (_claimed || !IsCanShow()) return;
  // A claim can come before the first frame; the reward day and the offers must be set up before
  // they are read below.
  if (!_started) OnFirstFrame();
  // Set before anything is paid, so that a second press stops at the check above.
  _claimed = true;
  // The day being paid, read before HandleAfterClaim advances the counter.
  const int d = _currenDayReward;
  // The claim's mark goes with the reward: one step that a stop cannot split.
  const PrefEntries mark = {{kKeyRewardDay, d + 1}, {kKeyClaimDay, DateText::Format(vd::DeviceClock::Now())}};
  DataManager* data = DataManager::I();
  SkinInfoSO* skin = _skinInfo.Get();
  WeaponInfoSO* weapon = _weaponInfo.Get();
  if (!data) {
    vd::Log::Error("PanelDailyReward: no data manager; the claim pays nothing");
  } else if (d == kSkinDay && skin) {
    // The unlock comes before the save, so that the saved data already holds the item. The
    // multiple plays no part for a skin or a weapon.
    skin->Unlock();
    data->SaveWithPrefs(mark);
  } else if (d == kWeaponDay && weapon) {
    weapon->Unlock();
    data->SaveWithPrefs(mark);
  } else if (d >= 0 && d < DayCount()) {
    // Widened to 64 bits before multiplying, so that a large count cannot overflow an int. A count
    // of 500 pays 500 for a plain claim and 1000 with a multiple of 2.
    const int64_t coins = static_cast<int64_t>(_dailyRewardInfos[static_cast<size_t>(d)].Count) * multiple;
    data->GrantCoins(coins, 0, mark);
    CollectionSystem* flight = _collectionSystem.Get();
    if (UIItemDailyReward* cell = Cell(d); flight && cell) {
      // Moved before the flight starts, since a flight without a spawn point of its own bursts
      // from its own position: the coins then leave from the claimed day's cell.
      flight->GetTransform().SetPosition(cell->GetTransform().Position());
    }
    // The coins are granted already; this only shows them, and without a flight the counters are
    // told at once.
    ShowGrantedCoins(flight);
  }
  HandleAfterClaim();
  if (advertised) {
    if (TavloBridge* bridge = TavloBridge::instance()) bridge->LogEvent("Reward_DailyBonus");
  }
}

void PanelDailyReward::HandleAfterClaim() {
  // _currentDay stays as it is: after claiming day 2 the reward day is 3, so cell 2 shows as
  // received and still as the current day. After the last day the counter equals DayCount, and the
  // next set-up starts again from 0.
  ++_currenDayReward;
  // Looks up the offers again too, so an item just unlocked is replaced by one still locked, if
  // there is one.
  InitUI();
  SetShown(_btnClaimX3, false);
  SetShown(_btnNoThanks, false);
  // The wait leaves the redrawn calendar in view for kHideDelay before the panel goes.
  StartRoutine(IE_HideLater());
}

vd::Routine PanelDailyReward::IE_HideLater() {
  co_await vd::WaitSeconds(kHideDelay);
  HideSelf();
}

void PanelDailyReward::HideSelf() {
  if (UIManager::I()) UIManager::I()->Hide<PanelDailyReward>();
}

void PanelDailyReward::Close_OnClick() { HideSelf(); }

}  // namespace game
