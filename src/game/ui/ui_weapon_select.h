// UIWeaponSelect: the row of three weapon cards offered before a duel: the player's selected
// weapon, another weapon to play, and a VIP weapon behind a rewarded advertisement. Each card
// (UIItemWeaponSelect) shows the weapon's icon in its tier's card and frame and one badge:
// VIP, else breaks weapons, else breaks shields.
//
// Mends: the second card is drawn among the weapons other than the first (it repeats only when
// there is no other), so the deal always ends; with no VIP weapon the third card stays hidden.
#pragma once

#include "engine/object/component.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/data/weapon_info.h"

#include <vector>

namespace game {

class UIItemWeaponSelect : public vd::Component {
  VD_TYPE(UIItemWeaponSelect, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIItemWeaponSelect>& t);
  // The card whose weapon comes after a rewarded advertisement.
  static constexpr int kAdCard = 2;

  void Init(WeaponInfoSO* infoSO, int id);
  void Select_OnClick();

  WeaponInfoSO* Info() const { return _infoSO.Get(); }
  int Id() const { return _id; }
  vd::Image* Icon() const { return _imgIcon.Get(); }
  vd::SceneObject* Vip() const { return _goVip.Get(); }
  vd::SceneObject* BreakShield() const { return _goBreakShield.Get(); }
  vd::SceneObject* BreakWeapon() const { return _goBreakWeapon.Get(); }

 private:
  vd::Ref<vd::Image> _imgIcon;
  vd::Ref<vd::SceneObject> _goVip;
  vd::Ref<vd::SceneObject> _goBreakShield;
  vd::Ref<vd::SceneObject> _goBreakWeapon;
  vd::Ref<WeaponInfoSO> _infoSO;
  int _id = 0;
  // The look of the tier: the card's background and frame, one sprite per tier in tier order.
  vd::Ref<vd::Image> _imgCard;
  vd::Ref<vd::Image> _imgFrame;
  std::vector<vd::Ref<vd::Sprite>> _sprTierCards;
  std::vector<vd::Ref<vd::Sprite>> _sprTierFrames;
};

class UIWeaponSelect : public vd::Component {
  VD_TYPE(UIWeaponSelect, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIWeaponSelect>& t);

  void Show();
  void Hide();
  const std::vector<vd::Ref<UIItemWeaponSelect>>& Items() const { return _uiItems; }

 private:
  std::vector<vd::Ref<UIItemWeaponSelect>> _uiItems;
};

}  // namespace game
