#include "game/ui/spin_wheel.h"

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/random.h"
#include "engine/object/scene_object.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "game/audio/sound_manager.h"
#include "game/data/data_manager.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/button_click_sound.h"
#include "game/ui/collection_system.h"
#include "game/ui/item_icon.h"

#include <algorithm>

namespace game {

namespace {
void SetShown(vd::SceneObject* o, bool shown) {
  if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}
}  // namespace

// --- the wheel -------------------------------------------------------------------------------

void SpinWheel::Describe(vd::TypeBuilder<SpinWheel>& t) {
  t.Field("content", &SpinWheel::content);
  t.Field("animationCurve", &SpinWheel::animationCurve);
  t.Field("anglePerItem", &SpinWheel::anglePerItem);
  t.Field("spinTime", &SpinWheel::spinTime);
}
VD_REGISTER(SpinWheel)

bool SpinWheel::Spin(int weapon, std::function<void()> callBack) {
  if (spinning) return false;
  if (!content) {
    vd::Log::Warning("SpinWheel '{}': no content to turn", GetObject().Name());
    return false;
  }
  _callBack = std::move(callBack);
  _maxAngle = TargetAngle(weapon);
  spinning = true;
  if (!IsActiveAndEnabled()) {
    // A wheel that cannot turn (its screen is closed) lands on the slot at once.
    Finish();
    return true;
  }
  StartRoutine(SpinTheWheel(spinTime, _maxAngle));
  return true;
}

vd::Routine SpinWheel::SpinTheWheel(float time, float maxAngle) {
  spinning = true;
  float elapsed = 0;
  const float start = content->LocalEulerAngles().z;
  const float turn = maxAngle - start;
  while (elapsed < time) {
    if (vd::Transform* c = content.Get()) {
      c->SetLocalEulerAngles({0, 0, start + turn * animationCurve.Evaluate(elapsed / time)});
    }
    elapsed += vd::Time::Delta();
    co_await vd::NextFrame();
  }
  Finish();
}

void SpinWheel::Finish() {
  if (vd::Transform* c = content.Get()) c->SetLocalEulerAngles({0, 0, _maxAngle});
  spinning = false;
  auto callBack = std::move(_callBack);
  _callBack = nullptr;
  if (callBack) callBack();
}

void SpinWheel::OnDisable() {
  // The screen closed mid-spin: the wheel stops on its slot and the prize is paid now.
  if (spinning) Finish();
}

// --- a slot ------------------------------------------------------------------------------------

void UIItemSpinReward::Describe(vd::TypeBuilder<UIItemSpinReward>& t) {
  t.Field("_icon", &UIItemSpinReward::_icon);
  t.Field("_tmp", &UIItemSpinReward::_tmp);
  t.Field("_goMarkReceived", &UIItemSpinReward::_goMarkReceived);
}
VD_REGISTER(UIItemSpinReward)

void UIItemSpinReward::Init(int count) {
  SetShown(_goMarkReceived.Get(), false);
  if (vd::Image* icon = _icon.Get()) SetShown(&icon->GetObject(), true);
  if (vd::Text* label = _tmp.Get()) {
    SetShown(&label->GetObject(), true);
    label->SetText(vd::FormatThousands(count));
  }
}

void UIItemSpinReward::Init(vd::Sprite* sprite, float scaleIcon, bool isSkin, int count) {
  SetShown(_goMarkReceived.Get(), false);
  vd::Image* icon = _icon.Get();
  vd::Text* label = _tmp.Get();
  if (icon) {
    SetShown(&icon->GetObject(), true);
    icon->GetTransform().SetLocalScale(vd::Vec3(scaleIcon));
    icon->SetSprite(sprite);
  }
  if (label) SetShown(&label->GetObject(), true);
  if (count == 0) {
    if (label) SetShown(&label->GetObject(), false);
    if (icon) icon->GetTransform().SetLocalPosition({isSkin ? 300.0f : 285.0f, 0, 0});
  } else if (label) {
    label->SetText(vd::FormatThousands(count));
  }
}

void UIItemSpinReward::Received() {
  SetShown(_goMarkReceived.Get(), true);
  if (vd::Image* icon = _icon.Get()) SetShown(&icon->GetObject(), false);
  if (vd::Text* label = _tmp.Get()) SetShown(&label->GetObject(), false);
}

// --- the reveal and the claim pop-up -----------------------------------------------------------

void UIReceiveSkin::Describe(vd::TypeBuilder<UIReceiveSkin>& t) {
  t.Field("_imgSkin", &UIReceiveSkin::_imgSkin);
  t.Field("_center", &UIReceiveSkin::_center);
}
VD_REGISTER(UIReceiveSkin)

void UIReceiveSkin::Show(vd::Sprite* sprite) {
  GetObject().SetActive(true);
  if (!GetObject().ActiveInHierarchy()) {
    // Its screen is closing (a spin paid as it closed): no reveal, and none left for later.
    GetObject().SetActive(false);
    return;
  }
  if (vd::Image* img = _imgSkin.Get()) img->SetSprite(sprite);
  if (vd::Transform* center = _center.Get()) {
    vd::tween::KillTarget(center);
    center->SetLocalScale(vd::Vec3(0.5f));
    vd::tween::ScaleTo(center, 1.5f, 1.0f);
  }
  if (IsActiveAndEnabled()) StartRoutine(IE_Hide());
}

vd::Routine UIReceiveSkin::IE_Hide() {
  co_await vd::WaitSeconds(kShowSeconds);
  GetObject().SetActive(false);
}

void UIReceiveSkin::OnDisable() {
  // Cut short by its screen closing: it does not come back with the screen.
  if (GetObject().ActiveSelf()) GetObject().SetActive(false);
}

void PopUpClaimSpinReward::Describe(vd::TypeBuilder<PopUpClaimSpinReward>& t) {
  t.Field("_icon", &PopUpClaimSpinReward::_icon);
  t.Field("_tmp", &PopUpClaimSpinReward::_tmp);
  t.Field("_iconRewards", &PopUpClaimSpinReward::_iconRewards);
  t.Method("Claim_OnClick", &PopUpClaimSpinReward::Claim_OnClick);
}
VD_REGISTER(PopUpClaimSpinReward)

void PopUpClaimSpinReward::Show(const SpinRewardInfo& info) {
  _spinRewardInfo = info;
  size_t kind = static_cast<size_t>(info.Type);
  if (vd::Image* icon = _icon.Get()) {
    if (kind < _iconRewards.size()) icon->SetSprite(_iconRewards[kind].Get());
  }
  if (vd::Text* label = _tmp.Get()) {
    SetShown(&label->GetObject(), info.Count != 0);
    if (info.Count != 0) label->SetText(vd::FormatThousands(info.Count));
  }
  GetObject().SetActive(true);
}

void PopUpClaimSpinReward::Claim_OnClick() {
  GetObject().SetActive(false);
  PlayClickSound();
}

// --- the panel ---------------------------------------------------------------------------------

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
  _itemReceiveds.clear();
  InitReward();
  SetButtonsInteractable(!(_spin && _spin->spinning));
}

void PanelSpin::InitReward() {
  _spinRewardInfos.assign(_configs.size(), {});
  SkinConfig* skins = SkinConfig::I();
  WeaponConfig* weapons = WeaponConfig::I();
  for (size_t i = 0; i < _configs.size(); ++i) {
    SpinRewardInfo& info = _spinRewardInfos[i];
    const int coins = i < _coinReceives.size() ? _coinReceives[i] : 0;
    UIItemSpinReward* slot = Slot(static_cast<int>(i));
    info.Type = _configs[i];
    if (info.Type == TypeSpinReward::Coin) {
      info.Count = coins;
      if (slot) slot->Init(info.Count);
      continue;
    }
    if (info.Type == TypeSpinReward::Skin) {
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
    info.IDItem = 0;
    info.Count = coins;
    if (slot) slot->Init(_iconCoin.Get(), 1, false, info.Count);
  }
}

int PanelSpin::GetRandomReward() const {
  std::vector<int> bag;
  for (int i = 0; i < static_cast<int>(_spinRewardInfos.size()); ++i) {
    if (std::find(_itemReceiveds.begin(), _itemReceiveds.end(), i) != _itemReceiveds.end()) continue;
    int weight = i < static_cast<int>(_percentReceives.size()) ? _percentReceives[static_cast<size_t>(i)] : 0;
    for (int k = 0; k < weight; ++k) bag.push_back(i);
  }
  if (bag.empty()) return -1;
  return bag[static_cast<size_t>(vd::Random::Range(0, static_cast<int>(bag.size())))];
}

void PanelSpin::SetButtonsInteractable(bool interactable) {
  if (vd::UIGroup* group = _spinButtons.Get()) group->SetInteractable(interactable);
}

bool PanelSpin::SpinStep() {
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
  vd::Ref<PanelSpin> self(this);
  bool started = wheel->Spin(id, [self, prize] {
    if (!self) return;
    self->SetButtonsInteractable(true);
    self->OnSpinDone(prize);
  });
  if (started) SetButtonsInteractable(false);
  return started;
}

void PanelSpin::FreeSpin_OnClick() {
  if (_spin && _spin->spinning) return;
  SpinStep();
}

void PanelSpin::WatchAdsSpin_OnClick() {
  // No advertisement for a spin that could not start.
  if (_spin && _spin->spinning) return;
  TavloBridge* bridge = TavloBridge::instance();
  if (!bridge) {
    SpinStep();
    return;
  }
  bridge->ShowRewarded(ServiceCallback(this,
                                       [this] {
                                         if (!SpinStep()) return;
                                         if (TavloBridge* b = TavloBridge::instance()) b->LogEvent("Reward_Spin");
                                       }),
                       {});
}

void PanelSpin::Close_Click() {
  if (UIManager::I()) UIManager::I()->Hide<PanelSpin>();
}

void PanelSpin::OnSpinDone(const SpinRewardInfo& rewardInfo) {
  if (UIItemSpinReward* slot = Slot(_idReward)) slot->Received();
  _itemReceiveds.push_back(_idReward);
  ReceiveReward(rewardInfo);
  if (static_cast<int>(_itemReceiveds.size()) >= kSlots) {
    _itemReceiveds.clear();
    InitReward();
  }
}

void PanelSpin::ReceiveReward(const SpinRewardInfo& rewardInfo) {
  switch (rewardInfo.Type) {
    case TypeSpinReward::Coin: {
      const int64_t coins = rewardInfo.Count;
      auto pay = [coins] {
        if (DataManager::I()) DataManager::I()->COIN(DataManager::I()->COIN() + coins);
      };
      if (CollectionSystem* flight = _collectionSystem.Get()) {
        flight->ShowEffect(pay);
      } else {
        pay();
      }
      break;
    }
    case TypeSpinReward::Skin: {
      SkinInfoSO* s = SkinConfig::I() ? SkinConfig::I()->Get(static_cast<TypeSkin>(rewardInfo.IDItem)) : nullptr;
      if (!s) break;
      s->Unlock();
      if (DataManager::I()) DataManager::I()->Save();
      if (UIReceiveSkin* reveal = _uIReceiveSkin.Get()) reveal->Show(IconSprite(s->Icon.Get()));
      break;
    }
    case TypeSpinReward::Weapon: {
      WeaponInfoSO* w =
          WeaponConfig::I() ? WeaponConfig::I()->Get(static_cast<TypeWeapon>(rewardInfo.IDItem)) : nullptr;
      if (!w) break;
      w->Unlock();
      if (DataManager::I()) DataManager::I()->Save();
      if (UIReceiveSkin* reveal = _uIReceiveSkin.Get()) reveal->Show(IconSprite(w->Icon.Get()));
      break;
    }
  }
}

}  // namespace game
