/*
 * Fills the shop's skin and weapon cells and handles taps on them. InitUI puts a cell in its
 * locked or owned state, and Select_OnClick reads that state back through IsLocked to refuse the
 * tap or to save the selection. A selection is announced through EventManager, and each enabled
 * cell then compares its own item with the save data to set or drop its mark. The icon flight and
 * the shake are tweens shared through UIItemShop.
 */
#include "game/ui/shop_cells.h"

#include "engine/object/scene_object.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/core/event_manager.h"
#include "game/data/data_manager.h"
#include "game/ui/button_click_sound.h"
#include "game/ui/item_icon.h"
#include "game/ui/ui_palette.h"

#include <cmath>

namespace game {

namespace {
void SetShown(const vd::Ref<vd::SceneObject>& o, bool shown) {
  if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}
}  // namespace

// --- shared ----------------------------------------------------------------------------------

void UIItemShop::Describe(vd::TypeBuilder<UIItemShop>& t) {
  t.Field("_imgMain", &UIItemShop::_imgMain);
  t.Field("_imgIcon", &UIItemShop::_imgIcon);
  t.Field("_goSelected", &UIItemShop::_goSelected);
  t.Field("_goLock", &UIItemShop::_goLock);
}
VD_REGISTER(UIItemShop)

void UIItemShop::ShowLocked() {
  SetShown(_goLock, true);
  SetShown(_goSelected, false);
  // A locked cell shows no particular item.
  if (vd::Image* icon = _imgIcon.Get()) icon->SetEnabled(false);
}

void UIItemShop::ShowOwned(vd::Asset* background, vd::Asset* icon, bool selected) {
  if (vd::Image* main = _imgMain.Get()) {
    // A background without a sprite leaves the previous one in place.
    if (vd::Sprite* bg = SpriteOf(background)) main->SetSprite(bg);
  }
  if (vd::Image* img = _imgIcon.Get()) {
    img->SetSprite(IconSprite(icon));
    // Undoes the disabling in ShowLocked, since the same cell can go from locked to owned.
    img->SetEnabled(true);
  }
  SetShown(_goLock, false);
  SetShown(_goSelected, selected);
}

void UIItemShop::SetSelected(bool selected) { SetShown(_goSelected, selected); }

void UIItemShop::FlyIn(bool worldSpace) {
  vd::Image* img = _imgIcon.Get();
  if (!img) return;
  vd::Transform& icon = img->GetTransform();
  vd::Transform* from = GetTransform().Parent();
  // The parent is one level up and the loop climbs two more. If the hierarchy ends sooner, the
  // flight starts from the cell itself.
  for (int i = 0; i < 2 && from; ++i) from = from->Parent();
  if (!from) from = &GetTransform();
  // Older tweens on the icon must stop first, or they would go on moving it against the new ones.
  vd::tween::KillTarget(&icon);
  // Both positions are read before SetPosition moves the icon, because they are where the flight
  // ends.
  const vd::Vec3 world = icon.Position();
  const vd::Vec3 local = icon.LocalPosition();
  icon.SetPosition(from->Position());
  icon.SetLocalScale(vd::Vec3(kFlyInScale));
  vd::tween::ScaleTo(&icon, 1.0f, kFlyInSeconds);
  // A world target stays fixed where the icon was at the call; a local target moves along with the
  // icon's parent if that is moved during the flight.
  if (worldSpace) {
    vd::tween::MoveTo(&icon, world, kFlyInSeconds);
  } else {
    vd::tween::MoveLocalTo(&icon, local, kFlyInSeconds);
  }
}

void UIItemShop::RefuseLocked() {
  PlayClickSound();
  // Ends a shake still running from an earlier tap, so that two tweens never turn the cell at
  // once.
  StopShake();
  // A fixed swing, no random draw: a refused tap leaves the game's random numbers alone. Only
  // the rotation moves, which the grid's layout does not set.
  vd::Transform* cell = &GetTransform();
  _shake = vd::tween::Float(
      0, 1, kShakeSeconds,
      [cell](float t) {
        // Three full swings that fade out: at t = 1/12 the sine is 1 and the angle is 8 * 11/12,
        // about 7.3 degrees; at t = 1 the last factor brings it to 0.
        const float angle = kShakeDegrees * std::sin(t * 3 * 2 * vd::math::kPi) * (1 - t);
        cell->SetLocalRotation(vd::math::FromEuler({0, 0, angle}));
      },
      {.ease = vd::Ease::Linear}, &GetObject());
}

void UIItemShop::StopShake() {
  if (!_shake) return;
  _shake.Kill();
  // A shake stopped half way would otherwise leave the cell tilted.
  GetTransform().SetLocalRotation(vd::Quat(1, 0, 0, 0));
}

// --- skins -----------------------------------------------------------------------------------

void UIItemSkin::Describe(vd::TypeBuilder<UIItemSkin>& t) { t.Method("Select_OnClick", &UIItemSkin::Select_OnClick); }
VD_REGISTER(UIItemSkin)

void UIItemSkin::OnEnable() { EventManager::OnPlayerChangeSkin.Add(this, &UIItemSkin::OnPlayChangeSkin); }
// While disabled the cell hears no selection change, so its mark can be out of date until InitUI
// or the next change after it is enabled.
void UIItemSkin::OnDisable() {
  EventManager::OnPlayerChangeSkin.Remove(this, &UIItemSkin::OnPlayChangeSkin);
  StopShake();
}

// A null skin is shown as locked. The reference is stored first in either case, so a cell that is
// filled again never keeps its former skin.
void UIItemSkin::InitUI(SkinInfoSO* skinInfo) {
  _skinInfo = vd::Ref<SkinInfoSO>(skinInfo);
  if (!skinInfo || !skinInfo->IsUnlocked()) {
    ShowLocked();
    return;
  }
  ShowOwned(skinInfo->SprBG.Get(), skinInfo->Icon.Get(),
            DataManager::I() && DataManager::I()->SaveData().SkinSelected == skinInfo->TypeSkin);
  // Placed before FlyIn, which takes the icon's current position as its destination.
  if (vd::Image* icon = _imgIcon.Get()) icon->GetTransform().SetLocalPosition({0, 15, 0});
  if (skinInfo->IsUnlockInShop) {
    // The flag lives in the skin's data, not in the cell; clearing it here makes the next InitUI
    // show the skin without the flight.
    skinInfo->IsUnlockInShop = false;
    FlyIn(true);
  }
}

void UIItemSkin::Select_OnClick() {
  if (IsLocked()) {
    RefuseLocked();
    return;
  }
  if (!_skinInfo || !DataManager::I()) return;
  // Saved before the event, because the handlers read the selection from the save data. This cell
  // gets its own mark the same way.
  DataManager::I()->SaveData().SkinSelected = _skinInfo->TypeSkin;
  EventManager::OnPlayerChangeSkin.Invoke();
}

void UIItemSkin::OnPlayChangeSkin() {
  SkinInfoSO* skin = _skinInfo.Get();
  if (!skin || !skin->IsUnlocked() || !DataManager::I()) return;
  SetSelected(DataManager::I()->SaveData().SkinSelected == skin->TypeSkin);
}

// --- weapons ---------------------------------------------------------------------------------

void UIItemWeapon::Describe(vd::TypeBuilder<UIItemWeapon>& t) {
  t.Field("_imgFrame", &UIItemWeapon::_imgFrame);
  t.Method("Select_OnClick", &UIItemWeapon::Select_OnClick);
}
VD_REGISTER(UIItemWeapon)

void UIItemWeapon::OnEnable() { EventManager::OnPlayerChangeWeapon.Add(this, &UIItemWeapon::OnPlayerChangeWeapon); }
void UIItemWeapon::OnDisable() {
  EventManager::OnPlayerChangeWeapon.Remove(this, &UIItemWeapon::OnPlayerChangeWeapon);
  StopShake();
}

void UIItemWeapon::InitUI(WeaponInfoSO* weaponInfo) {
  _weaponInfo = vd::Ref<WeaponInfoSO>(weaponInfo);
  if (!weaponInfo || !weaponInfo->IsUnlocked()) {
    ShowLocked();
    // The frame belongs to this class, so ShowLocked does not cover it; left on, it would still
    // show a tier.
    if (vd::Image* frame = _imgFrame.Get()) frame->SetEnabled(false);
    return;
  }
  ShowOwned(weaponInfo->SprBG.Get(), weaponInfo->Icon.Get(),
            DataManager::I() && DataManager::I()->SaveData().WeaponSelected == weaponInfo->TypeWeapon);
  if (vd::Image* frame = _imgFrame.Get()) {
    frame->SetSprite(vd::Sprite::Load(palette::TierFrameSprite(weaponInfo->TypeWeaponTier)));
    frame->SetEnabled(true);
  }
  if (weaponInfo->IsUnlockInShop) {
    weaponInfo->IsUnlockInShop = false;
    FlyIn(false);
  }
}

void UIItemWeapon::Select_OnClick() {
  if (IsLocked()) {
    RefuseLocked();
    return;
  }
  if (!_weaponInfo || !DataManager::I()) return;
  DataManager::I()->SaveData().WeaponSelected = _weaponInfo->TypeWeapon;
  // The cell of the former weapon loses its mark through this event too, as its type no longer
  // matches the saved one.
  EventManager::OnPlayerChangeWeapon.Invoke();
}

void UIItemWeapon::OnPlayerChangeWeapon() {
  WeaponInfoSO* weapon = _weaponInfo.Get();
  if (!weapon || !weapon->IsUnlocked() || !DataManager::I()) return;
  SetSelected(DataManager::I()->SaveData().WeaponSelected == weapon->TypeWeapon);
}

}  // namespace game
