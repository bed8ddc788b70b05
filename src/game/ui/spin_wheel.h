// The spin screen: a wheel of six prize slots (coins, a locked skin or a locked normal
// weapon). A spin picks a slot by configured weights among the slots not won since the screen
// opened and pays it at once (coins added or an item unlocked, saved together with the use of
// the cooldown or of the day's advertised spins that paid for it), then turns the wheel for 5 s
// to stop on it, marks it and shows the prize: coins through the coin flight, an item in a
// short reveal. When all six are won the slots are filled anew. A free spin waits behind the
// cooldown widget of its button; further spins come after a rewarded advertisement, as many a
// day as the day count of their button allows.
//
// A spin always ends: closing the screen mid-spin puts the wheel on its slot and shows the
// prize at once; no spin starts while one runs; "Reward_Spin" is logged only when an
// advertised spin starts; a use is spent only by a spin that started.
#pragma once

#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "game/data/save_data.h"
#include "game/ui/animation_curve.h"
#include "game/ui/ui_manager.h"

#include <functional>
#include <vector>

namespace game {

class ButtonClockCount;
class ButtonDayCount;
class CollectionSystem;

VD_ENUM(TypeSpinReward, int, Coin, Skin, Weapon)

struct SpinRewardInfo {
  int IDItem = 0;
  TypeSpinReward Type = TypeSpinReward::Coin;
  int Count = 0;
};

class SpinWheel : public vd::Component {
  VD_TYPE(SpinWheel, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<SpinWheel>& t);

  // Turns the wheel to stop on slot `weapon` (a slot index) and calls back at the end; false
  // (and nothing done) while it turns.
  bool Spin(int weapon, std::function<void()> callBack);
  // The angle the wheel comes to rest at for a slot, and the whole turn from `start` to it.
  float TargetAngle(int slot) const { return spinTime * 360.0f - anglePerItem * static_cast<float>(slot) + 150.0f; }

  vd::Transform* Content() const { return content.Get(); }
  float SpinTime() const { return spinTime; }

  vd::Ref<vd::Transform> content;
  AnimationCurve animationCurve;
  bool spinning = false;
  float anglePerItem = 60;
  float spinTime = 5;

 protected:
  void OnDisable() override;

 private:
  vd::Routine SpinTheWheel(float time, float maxAngle);
  void Finish();

  std::function<void()> _callBack;
  float _maxAngle = 0;
};

class UIItemSpinReward : public vd::Component {
  VD_TYPE(UIItemSpinReward, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIItemSpinReward>& t);

  void Init(int count);
  void Init(vd::Sprite* icon, float scaleIcon, bool isSkin, int count);
  void Received();

  bool IsReceived() const { return _goMarkReceived && _goMarkReceived->ActiveSelf(); }
  vd::Image* Icon() const { return _icon.Get(); }
  vd::Text* Label() const { return _tmp.Get(); }

 private:
  vd::Ref<vd::Image> _icon;
  vd::Ref<vd::Text> _tmp;
  vd::Ref<vd::SceneObject> _goMarkReceived;
};

// The reveal of a won skin or weapon: its icon grows in for a second, and it goes after two.
class UIReceiveSkin : public vd::Component {
  VD_TYPE(UIReceiveSkin, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIReceiveSkin>& t);
  static constexpr float kShowSeconds = 2.0f;
  void Show(vd::Sprite* sprite);

 protected:
  void OnDisable() override;

 private:
  vd::Routine IE_Hide();
  vd::Ref<vd::Image> _imgSkin;
  vd::Ref<vd::Transform> _center;
};

class PopUpClaimSpinReward : public vd::Component {
  VD_TYPE(PopUpClaimSpinReward, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<PopUpClaimSpinReward>& t);
  void Show(const SpinRewardInfo& spinRewardInfo);
  void Claim_OnClick();

 private:
  vd::Ref<vd::Image> _icon;
  vd::Ref<vd::Text> _tmp;
  std::vector<vd::Ref<vd::Sprite>> _iconRewards;
  SpinRewardInfo _spinRewardInfo;
};

class PanelSpin : public PanelBase {
  VD_TYPE(PanelSpin, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelSpin>& t);

  static constexpr int kSlots = 6;

  void InitReward();
  // A slot by weight among those not won since the slots were filled; -1 when none is left.
  int GetRandomReward() const;
  void FreeSpin_OnClick();
  void WatchAdsSpin_OnClick();
  void Close_Click();
  // Marks the slot and shows the prize that was paid when the spin started.
  void OnSpinDone(const SpinRewardInfo& rewardInfo);
  // Pays a prize, saved with `ration` (the preference entries of what paid for the spin).
  void ReceiveReward(const SpinRewardInfo& rewardInfo, const PrefEntries& ration = {});

  const std::vector<SpinRewardInfo>& Rewards() const { return _spinRewardInfos; }
  const std::vector<int>& Received() const { return _itemReceiveds; }
  int IdReward() const { return _idReward; }
  SpinWheel* Wheel() const { return _spin.Get(); }
  UIItemSpinReward* Slot(int i) const;

 protected:
  void OnEnable() override;

 private:
  // Picks a slot and starts the wheel; false when no spin started. When it turns, `spend` uses
  // up what paid for it and names its preference entries, and the prize is paid with them.
  bool SpinStep(const std::function<PrefEntries()>& spend);
  void SetButtonsInteractable(bool interactable);

  vd::Ref<SpinWheel> _spin;
  vd::Ref<vd::Sprite> _iconCoin;
  std::vector<vd::Ref<UIItemSpinReward>> _uIItemSpinRewards;
  vd::Ref<UIReceiveSkin> _uIReceiveSkin;
  vd::Ref<CollectionSystem> _collectionSystem;
  std::vector<TypeSpinReward> _configs;
  std::vector<int> _coinReceives;
  std::vector<int> _percentReceives;
  // The spin buttons, held still while the wheel turns: a press then could start nothing.
  vd::Ref<vd::UIGroup> _spinButtons;
  // The free spin's cooldown and the advertised spins' day count.
  vd::Ref<ButtonClockCount> _clockFreeSpin;
  vd::Ref<ButtonDayCount> _dayCountAdsSpin;
  std::vector<SpinRewardInfo> _spinRewardInfos;
  int _idReward = 0;
  std::vector<int> _itemReceiveds;
};

}  // namespace game
