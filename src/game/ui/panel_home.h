// PanelHome: the screen between levels, open when the gameplay scene loads. From it the player
// starts the level, opens the settings, the spin wheel, the daily reward and the shop (on its
// coin, skin or weapon tab); none of these closes it. The level controller closes it when the
// level starts. Two dots tell of a free spin and of a daily reward that was offered and left.
// Its coin flight shows coins a won wave was still owed when the game stopped (paid as the
// scene is ready), once the screen is in front of the player: no full-screen advertisement
// over it (the app-open one comes with a start), the fade gone.
#pragma once

#include "engine/routine/routine.h"
#include "game/ui/ui_manager.h"

namespace vd {
class SceneObject;
}

namespace game {

class ButtonClockCount;
class CollectionSystem;

class PanelHome : public PanelBase {
  VD_TYPE(PanelHome, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelHome>& t);

  void Start_OnClick();
  void Setting_OnClick();
  void Spin_OnClick();
  void Daily_OnClick();
  void Shop_OnClick();
  void Skin_OnClick();
  void Weapon_OnClick();

  // How long the screen stays in front of the player before paid coins fly.
  static constexpr float kInFrontSeconds = 0.5f;

  // Shows coins granted already with the screen's flight.
  void ShowCoinsPaid();

 protected:
  void OnFirstFrame() override;
  void OnAppFocus(bool focused) override;

 private:
  void OpenShop(int tab);
  vd::Routine IE_ShowCoinsPaid();

  vd::Ref<vd::SceneObject> _goNotifySpin;
  vd::Ref<vd::SceneObject> _goNotifyDailyReward;
  // The free spin's cooldown on the spin screen.
  vd::Ref<ButtonClockCount> _btnClockCountSpin;
  vd::Ref<CollectionSystem> _collectionSystem;
  bool _focused = true;
};

}  // namespace game
