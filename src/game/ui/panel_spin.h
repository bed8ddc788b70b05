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
#include "engine/ui/ui_group.h"
#include "game/data/save_data.h"
#include "game/ui/spin_wheel.h"
#include "game/ui/ui_manager.h"

#include <functional>
#include <vector>

namespace game {

class ButtonClockCount;
class ButtonDayCount;
class CollectionSystem;
class UIItemSpinReward;
class UIReceiveSkin;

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
