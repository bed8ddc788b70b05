// PanelInGame: the screen of a duel in progress: the level and wave progress, the enemy's pose
// card, the row of three weapon cards, the push button, the back button and the first duel's
// tutorial hints. On the bonus level it carries the power gauge and its launch button. The
// level controller drives it and hears back the choices made on it.
#pragma once

#include "engine/object/scene_object.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_pose_enemy.h"
#include "game/ui/ui_wave_progress.h"
#include "game/ui/ui_weapon_select.h"

#include <vector>

namespace game {

class PanelInGame : public PanelBase {
  VD_TYPE(PanelInGame, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelInGame>& t);

  game::UIWaveProgress* UIWaveProgress() const { return _uIWaveProgress.Get(); }
  game::UIPoseEnemy* UIPoseEnemy() const { return _uiPoseEnemy.Get(); }
  game::UIWeaponSelect* UIWeaponSelect() const { return _uiWeaponSelect.Get(); }
  vd::SceneObject* BtnPush() const { return _btnPush.Get(); }
  const std::vector<vd::Ref<vd::SceneObject>>& Tuts() const { return _goTuts; }

  void ShowBtnPush();
  void ShowTUT();
  void Push_OnClick();
  void Back_OnClick();

 private:
  vd::Ref<game::UIWaveProgress> _uIWaveProgress;
  vd::Ref<game::UIPoseEnemy> _uiPoseEnemy;
  vd::Ref<game::UIWeaponSelect> _uiWeaponSelect;
  vd::Ref<vd::SceneObject> _btnPush;
  std::vector<vd::Ref<vd::SceneObject>> _goTuts;
};

}  // namespace game
