/*
 * Links the duel screen's buttons to the game flow. ShowBtnPush and ShowTUT turn on objects that
 * the scene may leave unset, so empty references are skipped. A push press hides its button and
 * then asks the level controller to start the run, and a back press puts the static bonus state
 * back before the game manager reloads.
 */
#include "game/ui/panel_in_game.h"

#include "engine/core/log.h"
#include "game/core/static.h"
#include "game/gameflow/game_play_controller.h"
#include "game/gameflow/game_play_manager.h"

namespace game {

void PanelInGame::Describe(vd::TypeBuilder<PanelInGame>& t) {
  t.Field("_uIWaveProgress", &PanelInGame::_uIWaveProgress);
  t.Field("_uiPoseEnemy", &PanelInGame::_uiPoseEnemy);
  t.Field("_uiWeaponSelect", &PanelInGame::_uiWeaponSelect);
  t.Field("_btnPush", &PanelInGame::_btnPush);
  t.Field("_goTuts", &PanelInGame::_goTuts);
  t.Method("ShowBtnPush", &PanelInGame::ShowBtnPush);
  t.Method("ShowTUT", &PanelInGame::ShowTUT);
  t.Method("Push_OnClick", &PanelInGame::Push_OnClick);
  t.Method("Back_OnClick", &PanelInGame::Back_OnClick);
}
VD_REGISTER(PanelInGame)

void PanelInGame::ShowBtnPush() {
  if (vd::SceneObject* push = _btnPush.Get()) push->SetActive(true);
}

void PanelInGame::ShowTUT() {
  for (auto& tut : _goTuts) {
    if (tut) tut->SetActive(true);
  }
}

void PanelInGame::Push_OnClick() {
  // Hidden before the run starts, so the button takes no second press until ShowBtnPush brings it
  // back.
  if (vd::SceneObject* push = _btnPush.Get()) push->SetActive(false);
  if (GamePlayController* level = GamePlayController::I()) level->StartRunFight();
}

void PanelInGame::Back_OnClick() {
  Static::IsCanEnterGameDirect = false;
  // A bonus left halfway must not hand its multiplier or weapon to the next bonus level.
  Static::TypeBonus = 1;
  Static::TypeWeaponBonus = TypeWeapon::Sword;
  if (GamePlayManager* game = GamePlayManager::I()) game->ReloadGame();
}

}  // namespace game
