// The spin screen: a wheel of six prize slots (coins, a locked skin or a locked normal
// weapon). A spin picks a slot by configured weights among the slots not won since the screen
// opened, turns the wheel for 5 s to stop on it, marks it and pays it: coins through the coin
// flight, an item unlocked (and saved) at once and shown in a short reveal. When all six are
// won the slots are filled anew. A free spin waits behind the cooldown widget of its button;
// further spins come after a rewarded advertisement.
//
// A spin always ends: closing the screen mid-spin puts the wheel on its slot and pays at once;
// no spin starts while one runs; "Reward_Spin" is logged only when an advertised spin starts.
#pragma once

#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_group.h"
#include "game/ui/spin_wheel.h"
#include "game/ui/ui_manager.h"

#include <vector>

namespace game {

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
  void OnSpinDone(const SpinRewardInfo& rewardInfo);
  void ReceiveReward(const SpinRewardInfo& rewardInfo);

  const std::vector<SpinRewardInfo>& Rewards() const { return _spinRewardInfos; }
  const std::vector<int>& Received() const { return _itemReceiveds; }
  int IdReward() const { return _idReward; }
  SpinWheel* Wheel() const { return _spin.Get(); }
  UIItemSpinReward* Slot(int i) const;

 protected:
  void OnEnable() override;

 private:
  // Picks a slot and starts the wheel; false when no spin started.
  bool SpinStep();
  void SetButtonsInteractable(bool interactable);

  vd::Ref<SpinWheel> _spin;
  vd::Ref<vd::Sprite> _iconCoin;
  std::vector<vd::Ref<UIItemSpinReward>> _uIItemSpinRewards;
  vd::Ref<UIReceiveSkin> _uIReceiveSkin;
  vd::Ref<CollectionSystem> _collectionSystem;
  std::vector<TypeSpinReward> _configs;
  std::vector<int> _coinReceives;
  std::vector<int> _percentReceives;
  // The spin buttons, held still while the wheel turns: the free spin's cooldown widget is a
  // listener of the same press and would start the cooldown for a spin that cannot start.
  vd::Ref<vd::UIGroup> _spinButtons;
  std::vector<SpinRewardInfo> _spinRewardInfos;
  int _idReward = 0;
  std::vector<int> _itemReceiveds;
};

}  // namespace game
