#include "game/gameflow/game_play_manager.h"

#include "engine/core/log.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "game/audio/sound_manager.h"
#include "game/core/event_manager.h"
#include "game/data/data_manager.h"
#include "game/gameflow/game_play_controller.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/panel_game_over.h"
#include "game/ui/panel_in_game.h"
#include "game/ui/ui_manager.h"

namespace game {

void GamePlayManager::Describe(vd::TypeBuilder<GamePlayManager>& t) {
  t.Field("_onGameStart", &GamePlayManager::_onGameStart);
  t.Field("_onGameReload", &GamePlayManager::_onGameReload);
  t.Field("_onGameEnd", &GamePlayManager::_onGameEnd);
  t.Field("_onGameRevive", &GamePlayManager::_onGameRevive);
  t.Method("InitGame", &GamePlayManager::InitGame);
  t.Method("StartGame", &GamePlayManager::StartGame);
  t.Method("GameWin", &GamePlayManager::GameWin);
  t.Method("GameOver", &GamePlayManager::GameOver);
  t.Method("Revive", &GamePlayManager::Revive);
  t.Method("ReloadGame", &GamePlayManager::ReloadGame);
  // Its set-up comes first: the level controller's, which the fighters' read.
  t.Rank(-100);
}
VD_REGISTER(GamePlayManager)

void GamePlayManager::Raise(const vd::Ref<VoidEventChannelSO>& channel) {
  if (VoidEventChannelSO* c = channel.Get()) c->RaiseEvent();
}

void GamePlayManager::OnFirstFrame() {
  vd::Time::SetTargetFrameRate(kTargetFrameRate);
  InitGame();
}

void GamePlayManager::OnEnable() { EventManager::OnDuelEnd.Add(this, &GamePlayManager::OnDuelEnd); }

void GamePlayManager::OnDisable() {
  EventManager::OnDuelEnd.Remove(this, &GamePlayManager::OnDuelEnd);
  // Nothing of the wave may go on animating (or call back) into the next one.
  vd::tween::KillAll();
}

void GamePlayManager::OnDuelEnd(bool won) {
  if (won) {
    GameWin();
  } else {
    GameOver();
  }
}

void GamePlayManager::InitGame() {
  // StateGame is None until this runs, and StartGame accepts only Lobby, so a start is possible
  // only after this set-up.
  StateGame = TypeStateGame::Lobby;
  IscanRevive = true;
  // Every wave starts at normal speed, whatever the one before left behind.
  vd::Time::SetScale(1);
  if (GamePlayController* level = GamePlayController::I()) {
    level->Init();
  } else {
    vd::Log::Error("GamePlayManager '{}': no level controller in the scene", GetObject().Name());
  }
}

void GamePlayManager::StartGame() {
  if (StateGame != TypeStateGame::Lobby) {
    vd::Log::Info("GamePlayManager: the game has started already; this start is ignored");
    return;
  }
  // Set before Active, so a second StartGame raised from inside the intro is already turned away.
  StateGame = TypeStateGame::Playing;
  if (GamePlayController* level = GamePlayController::I()) level->Active();
  Raise(_onGameStart);
}

void GamePlayManager::GameWin() {
  // Once a reload has been asked for (the back button in the clash) the duel counts for nothing.
  if (StateGame != TypeStateGame::Playing || _isReloading) return;
  vd::Time::SetScale(1);
  StateGame = TypeStateGame::GameWin;
  if (GamePlayController* level = GamePlayController::I()) level->GameWin();
  Raise(_onGameEnd);
  if (SoundManager* sound = SoundManager::I()) sound->PlaySFX(TypeSound::SFX_Win);
}

void GamePlayManager::GameOver() {
  if (StateGame != TypeStateGame::Playing || _isReloading) return;
  vd::Time::SetScale(1);
  StateGame = TypeStateGame::GameOver;
  if (GamePlayController* level = GamePlayController::I()) level->GameOver();
  Raise(_onGameEnd);
  if (SoundManager* sound = SoundManager::I()) sound->PlaySFX(TypeSound::SFX_Lose);
  StartRoutine(IE_GameOver());
}

vd::Routine GamePlayManager::IE_GameOver() {
  co_await vd::WaitSeconds(kGameOverPanelDelay);
  if (UIManager::I()) {
    // The duel's bar and pose card would show through the result screen's dim.
    UIManager::I()->Hide<PanelInGame>();
    UIManager::I()->Show<PanelGameOver>();
  }
}

void GamePlayManager::Revive() {
  StateGame = TypeStateGame::Playing;
  // Marks the revive as used; InitGame sets the flag again for the next wave.
  IscanRevive = false;
  Raise(_onGameRevive);
}

void GamePlayManager::ReloadGame() {
  if (_isReloading) {
    vd::Log::Info("GamePlayManager: a reload is under way; this one is ignored");
    return;
  }
  _isReloading = true;
  vd::Time::SetScale(1);
  Raise(_onGameReload);
  // The reload does not wait: the bridge's pacing decides whether one shows.
  TavloBridge* bridge = TavloBridge::instance();
  if (bridge && DataManager::I() && DataManager::I()->SaveData().Level >= kInterstitialFromLevel) {
    bridge->ShowInterstitial({});
  }
}

}  // namespace game
