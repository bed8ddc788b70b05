/*
 * Carries a wave from set-up to result by steering the fighters, cameras, panels and saved
 * progress in turn. The game manager calls in for set-up, start and result, while two global
 * events bring the auto-start check and the clash. Three one-way flags keep the duel in order: a
 * push needs a chosen weapon, and each of choice, push and clash happens once per instance. The
 * timed parts run as routines that look most objects up again after a wait. The end of a duel is
 * decided in the manager, which sets the state and the speed before it calls back here.
 */
#include "game/gameflow/game_play_controller.h"

#include "engine/core/log.h"
#include "engine/time/time.h"
#include "game/core/event_manager.h"
#include "game/core/static.h"
#include "game/data/data_manager.h"
#include "game/data/level_config.h"
#include "game/fighters/enemy_controller.h"
#include "game/fighters/player_controller.h"
#include "game/gameflow/camera_manager.h"
#include "game/gameflow/game_play_manager.h"
#include "game/gameflow/map_controller.h"
#include "game/gameflow/stage_marks.h"
#include "game/gameflow/path_controller.h"
#include "game/gameflow/trap_controller.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/collection_system.h"
#include "game/ui/panel_in_game.h"
#include "game/ui/panel_daily_reward.h"
#include "game/ui/panel_done_wave.h"
#include "game/ui/panel_game_win.h"
#include "game/ui/panel_game_win_bonus.h"
#include "game/ui/panel_home.h"
#include "game/ui/panel_rating.h"
#include "game/ui/result_screen.h"
#include "game/ui/sprite_of.h"
#include "game/ui/ui_manager.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>

namespace game {

void GamePlayController::Describe(vd::TypeBuilder<GamePlayController>& t) {
  t.Field("_playerController", &GamePlayController::_playerController);
  t.Field("_enemyController", &GamePlayController::_enemyController);
  t.Method("Init", &GamePlayController::Init);
  t.Method("Active", &GamePlayController::Active);
  t.Method("StartRunFight", &GamePlayController::StartRunFight);
  t.Method("Fight", &GamePlayController::Fight);
  // Fight passes this name as a string to CallLater, so the two spellings must stay the same.
  t.Method("Fight_TimeOut", &GamePlayController::Fight_TimeOut);
  t.Method("Shot", &GamePlayController::Shot);
  t.Method("GameWin", &GamePlayController::GameWin);
  t.Method("GameOver", &GamePlayController::GameOver);
  t.Method("Pause", &GamePlayController::Pause);
  t.Method("Resume", &GamePlayController::Resume);
}
VD_REGISTER(GamePlayController)

namespace {

PanelInGame* InGame() { return UIManager::I() ? UIManager::I()->Get<PanelInGame>() : nullptr; }
DataManager* Data() { return DataManager::I(); }

// Without a game manager this is false, so the push and the clash are refused rather than run
// unsupervised.
bool IsPlaying() {
  GamePlayManager* game = GamePlayManager::I();
  return game && game->StateGame == TypeStateGame::Playing;
}

}  // namespace

// The events are global and outlive this object, so each Add here needs its matching Remove in
// OnDisable; otherwise a later event would call into a controller that has left with its scene.
void GamePlayController::OnEnable() {
  EventManager::OnGameReady.Add(this, &GamePlayController::OnGameReady);
  EventManager::OnRunReachFight.Add(this, &GamePlayController::Fight);
}
void GamePlayController::OnDisable() {
  EventManager::OnGameReady.Remove(this, &GamePlayController::OnGameReady);
  EventManager::OnRunReachFight.Remove(this, &GamePlayController::Fight);
}

// Gives null for a bonus level, an index outside the list or an empty entry, and callers must
// check for it. With three waves the valid indices are 0 to 2. The sign test comes first because
// the cast to size_t would turn -1 into a huge index.
WaveInfoSO* GamePlayController::CurrentWave() const {
  LevelInfoNormalSO* level = _levelInfoNormal.Get();
  if (!level || !Data()) return nullptr;
  const int wave = Data()->SaveData().Wave;
  if (wave < 0 || wave >= static_cast<int>(level->WaveInfoSOs.size())) return nullptr;
  return level->WaveInfoSOs[static_cast<size_t>(wave)].Get();
}

// A missing path controller or path gives an empty list, so callers need no null check but must
// cope with having no points.
std::vector<vd::Vec3> GamePlayController::JumpPath(bool player) const {
  PathController* paths = PathController::I();
  MyPath* path = !paths ? nullptr : player ? paths->PathPlayer() : paths->PathEnemy();
  return path ? path->Paths() : std::vector<vd::Vec3>();
}

int GamePlayController::WaveCount() const {
  LevelInfoNormalSO* level = _levelInfoNormal.Get();
  return level ? static_cast<int>(level->WaveInfoSOs.size()) : 0;
}

// --- set-up and start --------------------------------------------------------------------

void GamePlayController::Init() {
  LevelConfig* levels = LevelConfig::I();
  LevelInfoSO* record = levels && Data() ? levels->Get(Data()->SaveData().Level) : nullptr;
  // The cast of a null record is null too, so a missing record takes the bonus branch just as a
  // bonus record does, and _levelInfoBonus is then empty.
  if (auto* normal = dynamic_cast<LevelInfoNormalSO*>(record)) {
    // Must be set before CurrentWave is called, which reads the wave list from it.
    _levelInfoNormal = vd::Ref<LevelInfoNormalSO>(normal);
    _isLevelBonus = false;
    WaveInfoSO* wave = CurrentWave();
    if (!wave) {
      const int index = Data()->SaveData().Wave;
      const size_t count = normal->WaveInfoSOs.size();
      // The message tells two data errors apart: an index inside the list whose entry is empty,
      // and an index the list does not reach. The return leaves traps, fighters and map as the
      // scene has them.
      vd::Log::Error("GamePlayController: level {} has no wave {} ({} {})", Data()->SaveData().Level, index,
                     normal->Where("WaveInfoSOs"),
                     index >= 0 && static_cast<size_t>(index) < count ? fmt::format("is empty at {}", index)
                                                                      : fmt::format("lists {} waves", count));
      return;
    }
    // Traps are only ever switched on here; one the wave does not ask for stays as the scene
    // authored it.
    if (TrapController* traps = TrapController::I()) {
      if (wave->IsHaveTrapUp) traps->ShowTrapUp();
      if (wave->IsHaveTrapDown) traps->ShowTrapDown();
    }
    if (wave->IsJumpPath) {
      if (PlayerController* p = _playerController.Get()) {
        p->GetTransform().SetPosition(marks::Player(marks::kHomeX, marks::kJumpHomeY));
      }
      if (EnemyController* e = _enemyController.Get()) {
        e->GetTransform().SetPosition(marks::Enemy(marks::kHomeX, marks::kJumpHomeY));
      }
      if (CameraManager* cams = CameraManager::I()) {
        cams->ShowCamHomeJumpPath();
        if (vd::Transform* ui = cams->CamUI()) ui->SetPosition({1, 3.25f, 0});
      }
    }
    if (MapController* map = MapController::I()) map->Init(wave->IsJumpPath, normal->TypeMap);
  } else {
    _levelInfoBonus = vd::Ref<LevelInfoBonusSO>(dynamic_cast<LevelInfoBonusSO*>(record));
    _isLevelBonus = true;
  }
}

void GamePlayController::OnGameReady() {
  DataManager* data = Data();
  if (!data) return;
  // What a win was still owed (a stop came before its screen's choice) is paid now and shown
  // on the home screen.
  if (const int64_t owed = data->PayOwed(); owed > 0) {
    if (PanelHome* home = UIManager::I() ? UIManager::I()->TryGet<PanelHome>() : nullptr) {
      home->ShowCoinsPaid();
    } else {
      ShowGrantedCoins(nullptr);
    }
  }
  const SaveData& save = data->SaveData();
  // At most once per run of the application, never on the first level.
  if (save.Level != 0 && UIManager::I() && UIManager::I()->TryGet<PanelDailyReward>() &&
      PanelDailyReward::IsCanShow() && !Static::IsCheckDailyReward) {
    Static::IsCheckDailyReward = true;
    UIManager::I()->Show<PanelDailyReward>();
  }
  // Starts without the home screen in three cases: the very first wave, a wave in the middle of a
  // level when direct entry is allowed, or a requested replay. Level 3, wave 0 without a replay
  // request waits on the home screen; level 3, wave 1 starts at once if the flag is set.
  const bool start =
      (save.Level == 0 && save.Wave == 0) || (save.Wave != 0 && Static::IsCanEnterGameDirect) || Static::IsPlayAgain;
  if (start) {
    if (GamePlayManager* game = GamePlayManager::I()) game->StartGame();
  }
  // Both flags are changed only after the start rule has read them. The replay request is used up
  // by this load, while direct entry is open to the following loads.
  Static::IsPlayAgain = false;
  Static::IsCanEnterGameDirect = true;
  if (save.Level >= 1) {
    if (TavloBridge* bridge = TavloBridge::instance()) bridge->ShowBanner();
  }
}

void GamePlayController::Active() {
  if (UIManager::I()) UIManager::I()->Hide<PanelHome>();
  // A bonus level has no wave bar to fill, and its routine shows the in-game panel itself once the
  // intro is over.
  if (_isLevelBonus) {
    StartRoutine(IE_ActiveBonus());
    return;
  }
  // The routine first reaches for the in-game panel after its opening wait, by which time the next
  // line has shown it.
  StartRoutine(IE_Active());
  if (UIManager::I()) UIManager::I()->Show<PanelInGame>();
  if (PanelInGame* panel = InGame()) {
    if (game::UIWaveProgress* progress = panel->UIWaveProgress()) {
      progress->InitUI(WaveCount(), Data() ? Data()->SaveData().Wave : 0);
    }
  }
}

// The waits add up: weapon at 0 s, enemy pose at 1.5, player view at 2, player pose at 3, weapon
// offer at 4. The player can choose only from that last step on.
vd::Routine GamePlayController::IE_Active() {
  PlayerController* player = _playerController.Get();
  EnemyController* enemy = _enemyController.Get();
  WaveInfoSO* wave = CurrentWave();
  if (player) player->MoveToStartPoint();
  if (enemy) enemy->MoveToStartPoint();
  if (CameraManager* cams = CameraManager::I()) cams->ShowCamFonusEnemy();
  if (enemy && wave) enemy->ShowWeapon(wave->TypeWeapon);
  co_await vd::WaitSeconds(kEnemyWeaponSeconds);

  wave = CurrentWave();
  CharacterPoseInfoSO* pose = wave ? wave->EnemyPose.Get() : nullptr;
  // The pose may be null here, when the wave or its pose entry is missing; the fighter and the
  // card are still called, and the card then gets no sprite.
  if (enemy) enemy->LoadPose(pose);
  if (PanelInGame* panel = InGame()) {
    if (game::UIPoseEnemy* card = panel->UIPoseEnemy()) card->Show(pose ? SpriteOf(pose->SprIcon.Get()) : nullptr);
  }
  co_await vd::WaitSeconds(kEnemyPoseSeconds);

  if (CameraManager* cams = CameraManager::I()) cams->ShowCamFonusPlayer();
  co_await vd::WaitSeconds(kPlayerViewSeconds);

  if ((player = _playerController.Get())) player->ShowPose();
  co_await vd::WaitSeconds(kPlayerPoseSeconds);

  if (PanelInGame* panel = InGame()) {
    if (game::UIWeaponSelect* row = panel->UIWeaponSelect()) row->Show();
    if (Data() && Data()->SaveData().Level == 0 && Data()->SaveData().Wave == 0) panel->ShowTUT();
  }
}

vd::Routine GamePlayController::IE_ActiveBonus() {
  if (CameraManager* cams = CameraManager::I()) cams->ShowCamMapBonus();
  // The wait gives the map view a frame of its own. With both switches in the same frame the
  // player view would replace it before it was ever drawn.
  co_await vd::EndOfFrame();
  if (CameraManager* cams = CameraManager::I()) cams->ShowCamFonusPlayer();
  co_await vd::WaitSeconds(kBonusIntroSeconds);
  if (UIManager::I()) UIManager::I()->Show<PanelInGame>();
}

// --- the duel -------------------------------------------------------------------------------

void GamePlayController::SelectWeapon(WeaponInfoSO* weaponInfoSO) {
  // One choice per duel: a late advertisement reward or a second tap chooses nothing more.
  if (!weaponInfoSO || _weaponChosen) return;
  // Nothing in this class clears the flag; a new choice comes with the new controller of the next
  // scene load.
  _weaponChosen = true;
  if (PanelInGame* panel = InGame()) {
    if (game::UIWeaponSelect* row = panel->UIWeaponSelect()) row->Hide();
    panel->ShowBtnPush();
  }
  if (PlayerController* player = _playerController.Get()) {
    player->Active();
    player->SelectWeapon(weaponInfoSO->TypeWeapon);
  }
}

void GamePlayController::StartRunFight() {
  // The push is refused before a weapon is chosen, after an earlier push and outside play, so the
  // run cannot begin twice or without a weapon.
  if (!_weaponChosen || _pushed || !IsPlaying()) return;
  _pushed = true;
  if (PlayerController* player = _playerController.Get()) player->StartRun();
  if (EnemyController* enemy = _enemyController.Get()) enemy->StartRun();
  if (CameraManager* cams = CameraManager::I()) cams->ShowCamRunFight();
}

void GamePlayController::Fight() {
  // A trap may have ended the duel during the run, or the player gone back: no clash then.
  GamePlayManager* game = GamePlayManager::I();
  if (!IsPlaying() || (game && game->IsReloading()) || _clashed) return;
  _clashed = true;
  if (PlayerController* player = _playerController.Get()) player->Fight();
  if (EnemyController* enemy = _enemyController.Get()) enemy->Fight();
  if (CameraManager* cams = CameraManager::I()) {
    WaveInfoSO* wave = CurrentWave();
    if (wave && wave->IsJumpPath) {
      cams->ShowCamFightJump();
    } else {
      cams->ShowCamFight();
    }
  }
  // Raised once both fighters have been told to fight and the view has switched, so listeners find
  // the clash already set up.
  EventManager::OnFight.Invoke();
  CallLater("Fight_TimeOut", kTimeOutSeconds);
  StartRoutine(IE_SlowMotion());
}

// Losing goes through the manager, not this class's own GameOver: the manager ignores a duel
// already decided, sets the state and speed, and then calls back.
void GamePlayController::Fight_TimeOut() {
  if (PlayerController* player = _playerController.Get()) player->TakeDamage();
  if (GamePlayManager* game = GamePlayManager::I()) game->GameOver();
}

vd::Routine GamePlayController::IE_SlowMotion() {
  // From speed 1 the 49th step gives 0.1425, still above the floor, and the 50th gives 0.125,
  // which ends the loop. The steps count frames, not seconds, so a higher frame rate slows the
  // game down sooner. A speed of 0 from Pause is below the floor and ends it as well.
  while (vd::Time::Scale() >= kSlowMotionFloor) {
    // A reload put the speed back: the wave is leaving and stays at normal speed.
    GamePlayManager* game = GamePlayManager::I();
    // After a win or loss the manager has put the speed back to 1 and left the playing state, so
    // the loop idles; lowering on would stretch the waits before the result screens.
    if (IsPlaying() && !(game && game->IsReloading())) vd::Time::SetScale(vd::Time::Scale() - kSlowMotionStep);
    co_await vd::EndOfFrame();
  }
}

void GamePlayController::Shot(float power) {
  if (PlayerController* player = _playerController.Get()) player->Shot(power);
}

// --- results --------------------------------------------------------------------------------

void GamePlayController::GameWin() {
  DataManager* data = Data();
  if (data) {
    SaveData& save = data->SaveData();
    // A repaired record may hold the highest index: it stays there rather than wrapping.
    auto raiseLevel = [&save] {
      if (save.Level < kMaxLevel) ++save.Level;
    };
    // The advance is saved with what the win is owed, so that a stop before the result
    // screen's choice loses neither (the next game ready pays what is owed).
    save.CoinOwed += result_screen::OwedForWin(_isLevelBonus, Static::TypeBonus, _coinBonus);
    if (_isLevelBonus) {
      raiseLevel();
      StartRoutine(IE_GameWin());
    } else {
      // From here on CurrentWave no longer gives the wave just won, because it reads this index.
      // In a level of three waves, winning wave 0 stores 1 and leads to the wave screen; winning
      // wave 2 reaches 3, so the index returns to 0 and the level goes up.
      ++save.Wave;
      const int n = WaveCount();
      if (save.Wave >= n) {
        if (PanelInGame* panel = InGame()) {
          // Equal numbers show the bar as complete; this must use n, since the stored index is
          // reset just below.
          if (game::UIWaveProgress* progress = panel->UIWaveProgress()) progress->InitUI(n, n);
        }
        save.Wave = 0;
        raiseLevel();
        StartRoutine(IE_GameWin());
      } else {
        StartRoutine(IE_DoneWave());
      }
    }
    // One save covers coins, wave and level together. The routines started above wait before
    // showing anything, so the record is written before a result screen appears.
    data->Save();
  }
  if (PlayerController* player = _playerController.Get()) player->Win();
  if (!_isLevelBonus) {
    if (CameraManager* cams = CameraManager::I()) cams->ShowCamWin();
  }
}

vd::Routine GamePlayController::IE_GameWin() {
  co_await vd::WaitSeconds(kResultSeconds);
  if (UIManager::I()) {
    // The duel's bar and pose card would show through the result screen's dim.
    UIManager::I()->Hide<PanelInGame>();
    if (_isLevelBonus) {
      UIManager::I()->Show<PanelGameWinBonus>();
    } else {
      UIManager::I()->Show<PanelGameWin>();
    }
  }
  // The level index is raised already at the win.
  if (DataManager* data = Data(); data && (int64_t{data->SaveData().Level} + 1) % 3 == 0 && UIManager::I()) {
    // The test passes when the raised index is 2, 5, 8 and so on: winning level index 1 stores 2,
    // and 2 + 1 divides by 3. The sum is made in 64 bits so that the highest index cannot
    // overflow.
    if (PanelRating* rating = UIManager::I()->TryGet<PanelRating>()) rating->CheckShow();
  }
}

vd::Routine GamePlayController::IE_DoneWave() {
  co_await vd::WaitSeconds(kResultSeconds);
  if (UIManager::I()) {
    UIManager::I()->Hide<PanelInGame>();
    UIManager::I()->Show<PanelDoneWave>();
  }
}

// Progress is left untouched, so the next load plays the same wave again. The losing screen is
// shown by the manager after its own delay, unlike the winning ones.
void GamePlayController::GameOver() {
  if (EnemyController* enemy = _enemyController.Get()) enemy->Win();
  if (!_isLevelBonus) {
    if (CameraManager* cams = CameraManager::I()) cams->ShowCamLose();
  }
}

void GamePlayController::Pause() { vd::Time::SetScale(0); }
// Returns to full speed, not to the speed before the pause.
void GamePlayController::Resume() { vd::Time::SetScale(1); }

}  // namespace game
