// MetaLab: the developer scene's desk for the meta screens ("--scene MetaLab"): a page of
// buttons that open the daily reward, the shop on each tab, the spin wheel and the rating
// prompt over the boards, with the player's fighter standing behind them in the selected skin
// with the selected weapon. Its window (Tab shows and hides it) moves the device clock on (an
// hour, four hours, a day), adds coins and forgets the rating, the daily claim and the free
// spin's cooldown, so that a day's rules can be seen without waiting.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/fighters/character.h"

namespace game {

class MetaLab : public vd::Component {
  VD_TYPE(MetaLab, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<MetaLab>& t);

  void Daily_OnClick();
  void Shop_OnClick(int tab);
  void Spin_OnClick();
  void Rating_OnClick();

  // The device clock moved on by `seconds` (and held there).
  static void MoveClock(double seconds);
  void SetOverlay(bool shown) { _showOverlay = shown; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnOverlay() override;

 private:
  void ShowSelectedSkin();
  void ShowSelectedWeapon();

  vd::Ref<Character> _fighter;
  bool _showOverlay = false;
};

}  // namespace game
