// One cell of the shop's grids: UIItemSkin (skin tab) and UIItemWeapon (weapon tab). A cell
// shows an owned item (its background, icon, a mark when selected) or a lock; a tap on an
// owned item selects it, a tap on a lock is refused with the click and a shake of the cell.
// A newly won item's icon flies into its cell from the middle of the tab, once.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/data/skin_info.h"
#include "game/data/weapon_info.h"

namespace game {

// What the two cells share: the widgets, the lock and selected marks and the fly-in.
class UIItemShop : public vd::Component {
  VD_TYPE(UIItemShop, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIItemShop>& t);

  static constexpr float kFlyInScale = 3.5f;
  static constexpr float kFlyInSeconds = 1.0f;
  static constexpr float kShakeSeconds = 0.4f;
  static constexpr float kShakeDegrees = 8;

  bool IsLocked() const { return _goLock && _goLock->ActiveSelf(); }
  bool IsShaking() const { return _shake.IsActive(); }
  bool IsSelected() const { return _goSelected && _goSelected->ActiveSelf(); }
  vd::Image* IconImage() const { return _imgIcon.Get(); }

 protected:
  void ShowLocked();
  // Background, icon and marks of an owned item.
  void ShowOwned(vd::Asset* background, vd::Asset* icon, bool selected);
  void SetSelected(bool selected);
  // The icon flies from the object three levels above the cell into its place.
  void FlyIn(bool worldSpace);
  // A tap on a lock: the click, and the cell rocks to and fro and comes to rest upright.
  void RefuseLocked();
  void StopShake();

  vd::Ref<vd::Image> _imgMain;
  vd::Ref<vd::Image> _imgIcon;
  vd::Ref<vd::SceneObject> _goSelected;
  vd::Ref<vd::SceneObject> _goLock;

 private:
  vd::TweenHandle _shake;
};

class UIItemSkin : public UIItemShop {
  VD_TYPE(UIItemSkin, UIItemShop)
 public:
  static void Describe(vd::TypeBuilder<UIItemSkin>& t);

  void InitUI(SkinInfoSO* skinInfo);
  void Select_OnClick();
  void OnPlayChangeSkin();
  SkinInfoSO* Skin() const { return _skinInfo.Get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  vd::Ref<SkinInfoSO> _skinInfo;
};

class UIItemWeapon : public UIItemShop {
  VD_TYPE(UIItemWeapon, UIItemShop)
 public:
  static void Describe(vd::TypeBuilder<UIItemWeapon>& t);

  void InitUI(WeaponInfoSO* weaponInfo);
  void Select_OnClick();
  void OnPlayerChangeWeapon();
  WeaponInfoSO* Weapon() const { return _weaponInfo.Get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The frame in the weapon's tier colour.
  vd::Ref<vd::Image> _imgFrame;
  vd::Ref<WeaponInfoSO> _weaponInfo;
};

}  // namespace game
