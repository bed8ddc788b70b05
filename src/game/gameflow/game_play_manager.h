// GamePlayManager: the state of the current game, and the one place where a game starts, is
// won, lost, revived or reloaded. It hands the work to the level controller and announces each
// change on its channels (the music, the touch reader and the scene loader listen). One per
// load of a gameplay scene; disabled with its scene, it kills every value animation.
//
// Mends: a game starts only from the lobby (a second start would run a second intro); a
// reload is asked for once per manager, and sets the time scale back to 1 first, so that a
// reload from the slowed clash neither drags the fade nor slows the next wave; once a reload
// has been asked for, the duel's outcome is void (a hit inside the fade neither wins nor loses).
#pragma once

#include "engine/routine/routine.h"
#include "game/core/event_channels.h"
#include "game/core/singleton.h"

namespace game {

VD_ENUM(TypeStateGame, int, None, Lobby, Playing, GameOver, GameWin, Pause)

class GamePlayManager : public Singleton<GamePlayManager> {
  VD_TYPE(GamePlayManager, Singleton<GamePlayManager>)
 public:
  static void Describe(vd::TypeBuilder<GamePlayManager>& t);
  static constexpr int kTargetFrameRate = 60;
  static constexpr float kGameOverPanelDelay = 2.5f;
  // Interstitials are asked for from this level index on.
  static constexpr int kInterstitialFromLevel = 2;

  TypeStateGame StateGame = TypeStateGame::None;
  bool IscanRevive = false;

  void InitGame();
  void StartGame();
  void GameWin();
  void GameOver();
  void Revive();
  void ReloadGame();

  // A reload was asked for through this manager; its scene is about to go.
  bool IsReloading() const { return _isReloading; }

 protected:
  void OnFirstFrame() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  vd::Routine IE_GameOver();
  // The fighters' word that the duel ended (EventManager::OnDuelEnd).
  void OnDuelEnd(bool won);
  static void Raise(const vd::Ref<VoidEventChannelSO>& channel);

  vd::Ref<VoidEventChannelSO> _onGameStart;
  vd::Ref<VoidEventChannelSO> _onGameReload;
  vd::Ref<VoidEventChannelSO> _onGameEnd;
  vd::Ref<VoidEventChannelSO> _onGameRevive;
  bool _isReloading = false;
};

}  // namespace game
