/*
 * Deals three weapons to the cards and turns a tap on a card into the player's choice. Show picks
 * the weapons and hands each card its weapon and its index in _uiItems; that index is the id
 * Select_OnClick compares with kAdCard, so the order of the list decides which card needs the
 * advertisement. The choice ends in GamePlayController::SelectWeapon, at once or after the reward.
 */
#include "game/ui/ui_weapon_select.h"

#include "engine/core/log.h"
#include "game/data/data_manager.h"
#include "game/data/weapon_config.h"
#include "game/gameflow/game_play_controller.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/sprite_of.h"

namespace game {

void UIItemWeaponSelect::Describe(vd::TypeBuilder<UIItemWeaponSelect>& t) {
  t.Field("_imgIcon", &UIItemWeaponSelect::_imgIcon);
  t.Field("_goVip", &UIItemWeaponSelect::_goVip);
  t.Field("_goBreakShield", &UIItemWeaponSelect::_goBreakShield);
  t.Field("_goBreakWeapon", &UIItemWeaponSelect::_goBreakWeapon);
  t.Field("_id", &UIItemWeaponSelect::_id);
  t.Field("_imgCard", &UIItemWeaponSelect::_imgCard);
  t.Field("_imgFrame", &UIItemWeaponSelect::_imgFrame);
  t.Field("_sprTierCards", &UIItemWeaponSelect::_sprTierCards);
  t.Field("_sprTierFrames", &UIItemWeaponSelect::_sprTierFrames);
  t.Method("Select_OnClick", &UIItemWeaponSelect::Select_OnClick);
}
VD_REGISTER(UIItemWeaponSelect)

namespace {
// The tier's value is the index into the list; a tier past its end or an empty entry leaves the
// image as it is.
void SetTierSprite(vd::Image* image, const std::vector<vd::Ref<vd::Sprite>>& sprites, TypeWeaponTier tier) {
  const size_t i = static_cast<size_t>(tier);
  if (image && i < sprites.size() && sprites[i]) image->SetSprite(sprites[i].Get());
}
}  // namespace

void UIItemWeaponSelect::Init(WeaponInfoSO* infoSO, int id) {
  _infoSO = vd::Ref<WeaponInfoSO>(infoSO);
  _id = id;
  // The null is stored first, so a card without a weapon ignores taps.
  if (!infoSO) return;
  if (vd::Image* icon = _imgIcon.Get()) icon->SetSprite(SpriteOf(infoSO->Icon.Get()));
  SetTierSprite(_imgCard.Get(), _sprTierCards, infoSO->TypeWeaponTier);
  SetTierSprite(_imgFrame.Get(), _sprTierFrames, infoSO->TypeWeaponTier);
  // One badge, the first that applies; none is ever taken down here.
  vd::SceneObject* badge = infoSO->IsVip                ? _goVip.Get()
                           : infoSO->IsBreakOtherWeapon ? _goBreakWeapon.Get()
                           : infoSO->IsBreakShield      ? _goBreakShield.Get()
                                                        : nullptr;
  if (badge) badge->SetActive(true);
}

void UIItemWeaponSelect::Select_OnClick() {
  WeaponInfoSO* weapon = _infoSO.Get();
  GamePlayController* level = GamePlayController::I();
  if (!weapon || !level) return;
  if (_id != kAdCard) {
    level->SelectWeapon(weapon);
    return;
  }
  TavloBridge* bridge = TavloBridge::instance();
  if (!bridge) return;
  // The weapon is fixed at the tap, so a new deal while the advertisement runs cannot change what
  // the reward gives.
  vd::Ref<WeaponInfoSO> chosen(weapon);
  // Only a granted reward chooses; without one the row stays open for another card.
  bridge->ShowRewarded(ServiceCallback(this, [chosen] {
    // Looked up again, since the level can end before the reward arrives.
    GamePlayController* level = GamePlayController::I();
    if (!level || !chosen) return;
    level->SelectWeapon(chosen.Get());
    if (TavloBridge* b = TavloBridge::instance()) b->LogEvent("Reward_VIP_Weapon");
  }));
}

void UIWeaponSelect::Describe(vd::TypeBuilder<UIWeaponSelect>& t) {
  t.Field("_uiItems", &UIWeaponSelect::_uiItems);
  t.Method("Show", &UIWeaponSelect::Show);
  t.Method("Hide", &UIWeaponSelect::Hide);
}
VD_REGISTER(UIWeaponSelect)

void UIWeaponSelect::Show() {
  GetObject().SetActive(true);
  WeaponConfig* weapons = WeaponConfig::I();
  if (!weapons) {
    vd::Log::Error("UIWeaponSelect '{}': no weapon catalog to deal from", GetObject().Name());
    return;
  }
  const TypeWeapon selected = DataManager::I() ? DataManager::I()->SaveData().WeaponSelected : TypeWeapon::Sword;
  WeaponInfoSO* choices[3] = {weapons->Get(selected), nullptr, nullptr};
  // The first card's type is passed so that the draw can leave it out; without a first weapon
  // there is nothing to leave out.
  choices[1] = weapons->GetRandomToPlay(choices[0] ? std::optional<TypeWeapon>(choices[0]->TypeWeapon) : std::nullopt);
  // GetRandomVIP is asked only when there is something to draw from.
  choices[2] = weapons->Vips().empty() ? nullptr : weapons->GetRandomVIP();
  for (size_t i = 0; i < _uiItems.size(); ++i) {
    UIItemWeaponSelect* card = _uiItems[i].Get();
    if (!card) continue;
    // Cards past the third have no choice and go the same way as an empty deal: null and hidden.
    WeaponInfoSO* choice = i < 3 ? choices[i] : nullptr;
    card->Init(choice, static_cast<int>(i));
    // A card without a weapon to offer is not shown.
    card->GetObject().SetActive(choice != nullptr);
  }
}

void UIWeaponSelect::Hide() { GetObject().SetActive(false); }

}  // namespace game
