// The daily reward: a calendar of days with a coin amount each. Once a calendar day the player
// claims the current day, plainly or doubled after a rewarded advertisement; day 3 offers a
// skin and day 5 a weapon instead of coins while such an item is still locked. The calendar
// position ("CurrenRewardDay") and the time of the last claim ("DayClaimDailyReward",
// "yyyy-MM-dd HH:mm:ss") live in the preferences; the position advances only by a claim, so
// missed days are not lost.
//
// A claim is granted and stored in one step: the item unlocked or the coins added, and the
// claim's two preference entries, are saved with the progress record, then the preferences are
// written (a start puts back entries a stop kept from them), so a stop can neither lose a
// claim nor let it be claimed again. The coin flight only shows the coins.
#pragma once

#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/skin_info.h"
#include "game/data/weapon_info.h"
#include "game/ui/screen_choice.h"
#include "game/ui/ui_manager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class CollectionSystem;

struct DailyRewardInfo {
  VD_STRUCT(DailyRewardInfo)
 public:
  static void Describe(vd::TypeBuilder<DailyRewardInfo>& t);
  int Day = 0;
  int Count = 0;
};

class UIItemDailyReward : public vd::Component {
  VD_TYPE(UIItemDailyReward, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIItemDailyReward>& t);

  void InitUI(const DailyRewardInfo& dailyRewardInfo, int currentRewardDay, int currentDay);
  // An item instead of coins: the glow, the item's icon, no count.
  void InitOtherReward(vd::Sprite* sprite, bool isSkin);
  void InitWeapon(vd::Sprite* sprite);
  // The item's name where a coin day shows its amount (hidden again by InitUI).
  void ShowItemName(const std::string& name);

  const DailyRewardInfo& Info() const { return _info; }
  vd::Image* Icon() const { return _icon.Get(); }
  bool IsReceived() const;
  bool IsCurrentDay() const;
  bool ShowsItem() const;
  // The item's name as the cell shows it; empty on a coin day.
  std::string ShownItemName() const;

 protected:
  void OnCreate() override;

 private:
  void CaptureLook();

  vd::Ref<vd::Image> _icon;
  vd::Ref<vd::Text> _tmpDay;
  vd::Ref<vd::Text> _tmpCount;
  vd::Ref<vd::Text> _tmpItem;
  vd::Ref<vd::SceneObject> _objectCurrentDay;
  vd::Ref<vd::SceneObject> _objectReceived;
  vd::Ref<vd::SceneObject> _sun;
  DailyRewardInfo _info;
  // The coin look the cell was authored with, back on every set-up.
  vd::Ref<vd::Sprite> _coinSprite;
  vd::Vec3 _iconPosition{0};
  vd::Vec3 _iconScale{1};
  bool _captured = false;
};

class PanelDailyReward : public PanelBase {
  VD_TYPE(PanelDailyReward, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelDailyReward>& t);

  static constexpr const char* kKeyRewardDay = "CurrenRewardDay";
  static constexpr const char* kKeyClaimDay = "DayClaimDailyReward";
  static constexpr TypeSkin kSkinOffer = TypeSkin::Naruto;
  static constexpr TypeWeapon kWeaponOffer = TypeWeapon::Bow;
  static constexpr int kSkinDay = 2;
  static constexpr int kWeaponDay = 4;
  static constexpr float kHideDelay = 1.5f;

  // Whether a claim is due: nothing claimed yet, or the last claim was on another date.
  static bool IsCanShow();

  void ActiveMe(UICallback callBack) override;
  void Claim_OnClick();
  void ClaimX2_OnClick();
  void Close_OnClick();
  void InitUI();

  int CurrentRewardDay() const { return _currenDayReward; }
  int CurrentDay() const { return _currentDay; }
  int DayCount() const { return static_cast<int>(_dailyRewardInfos.size()); }
  SkinInfoSO* SkinOffer() const { return _skinInfo.Get(); }
  WeaponInfoSO* WeaponOffer() const { return _weaponInfo.Get(); }
  UIItemDailyReward* Cell(int i) const;

 protected:
  void OnFirstFrame() override;

 private:
  void Claim(int multiple, bool advertised);
  void HandleAfterClaim();
  void HideSelf();
  vd::Routine IE_ShowNoThanks();
  vd::Routine IE_HideLater();

  std::vector<DailyRewardInfo> _dailyRewardInfos;
  std::vector<vd::Ref<UIItemDailyReward>> _uIItemDailyRewards;
  vd::Ref<vd::SceneObject> _btnClaimX3;
  vd::Ref<vd::SceneObject> _btnNoThanks;
  vd::Ref<CollectionSystem> _collectionSystem;
  int _currenDayReward = 0;
  int _currentDay = 0;
  vd::Ref<SkinInfoSO> _skinInfo;
  vd::Ref<WeaponInfoSO> _weaponInfo;
  // Set by a claim until the panel opens on a day that is due again: a claim pays once.
  bool _claimed = false;
  bool _started = false;
};

}  // namespace game
