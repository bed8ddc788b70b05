/*
 * Gives the home and result screens one working button each. PanelHome starts the level, while the
 * result screens all go through Reload, two of them after setting static state that has to be in
 * place when the game loads again. Without a game manager, neither starting nor reloading does
 * anything.
 */
#include "game/ui/screen_stand_ins.h"

#include "engine/core/number_text.h"
#include "game/core/static.h"
#include "game/gameflow/game_play_controller.h"
#include "game/gameflow/game_play_manager.h"

namespace game {

namespace {
void Reload() {
  if (GamePlayManager* game = GamePlayManager::I()) game->ReloadGame();
}
}  // namespace

void PanelHome::Describe(vd::TypeBuilder<PanelHome>& t) { t.Method("Start_OnClick", &PanelHome::Start_OnClick); }
VD_REGISTER(PanelHome)

void PanelHome::Start_OnClick() {
  if (GamePlayManager* game = GamePlayManager::I()) game->StartGame();
}

void PanelDoneWave::Describe(vd::TypeBuilder<PanelDoneWave>& t) {
  t.Method("Next_OnClick", &PanelDoneWave::Next_OnClick);
}
VD_REGISTER(PanelDoneWave)
void PanelDoneWave::Next_OnClick() { Reload(); }

void PanelGameWin::Describe(vd::TypeBuilder<PanelGameWin>& t) { t.Method("Next_OnClick", &PanelGameWin::Next_OnClick); }
VD_REGISTER(PanelGameWin)
void PanelGameWin::Next_OnClick() { Reload(); }

void PanelGameOver::Describe(vd::TypeBuilder<PanelGameOver>& t) {
  t.Method("Again_OnClick", &PanelGameOver::Again_OnClick);
}
VD_REGISTER(PanelGameOver)

void PanelGameOver::Again_OnClick() {
  // Set before Reload, so the flag already stands when the reload begins.
  Static::IsPlayAgain = true;
  Reload();
}

void PanelGameWinBonus::Describe(vd::TypeBuilder<PanelGameWinBonus>& t) {
  t.Field("_txtCoins", &PanelGameWinBonus::_txtCoins);
  t.Method("Next_OnClick", &PanelGameWinBonus::Next_OnClick);
}
VD_REGISTER(PanelGameWinBonus)

void PanelGameWinBonus::OnEnable() {
  vd::Text* label = _txtCoins.Get();
  GamePlayController* level = GamePlayController::I();
  if (!label || !level) return;
  // Read when the panel is enabled: 80 coins give "Nice throw! 80 coins picked up.", and 0 gives
  // just "Nice throw!".
  const int coins = level->CoinBonus();
  label->SetText(coins > 0 ? "Nice throw! " + vd::FormatThousands(coins) + " coins picked up." : "Nice throw!");
}

void PanelGameWinBonus::Next_OnClick() {
  // Statics outlive the scene, so the bonus values go back to 1 and the sword before the reload.
  Static::TypeBonus = 1;
  Static::TypeWeaponBonus = TypeWeapon::Sword;
  Reload();
}

}  // namespace game
