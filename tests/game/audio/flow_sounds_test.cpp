// The game's sounds where the game makes them, in whole runs of the game from its first scene:
// a won duel breaks the enemy and plays the win, once each, both heard over the effects group;
// the win screen's coins jingle once as they reach the counter; a lost duel plays the loss; and
// every tap of a button on the real screens clicks once, a sound switch (which clicks itself)
// included.
#include "fixtures/game_flow.h"
#include "fixtures/sfx_log.h"

#include "game/data/data_manager.h"
#include "game/gameflow/game_play_controller.h"
#include "game/gameflow/game_play_manager.h"

#include <gtest/gtest.h>

namespace {

using fixtures::GameFlowSession;
using fixtures::SfxLog;
using game::TypeStateGame;

game::GamePlayManager& Game() { return *game::GamePlayManager::I(); }

// Loud enough to be heard over silence, after the group's gain (-40 dBFS).
constexpr float kAudible = 0.01f;

class FlowSounds : public ::testing::Test {
 protected:
  // After any seeding of the record: the session reads it as it starts.
  void Open() {
    session = std::make_unique<GameFlowSession>(data.Path());
    log = &SfxLog::AddTo(session->GetEngine());
  }
  void ToTheOffer() {
    Open();
    s().Start();
    ASSERT_TRUE(s().FastForwardUntil([&] { return s().gameReady > 0; }));
    ASSERT_TRUE(s().RunUntil([&] { return s().IsShown("WeaponRow"); }, 400));
  }
  void RunToTheEnd() {
    ASSERT_TRUE(s().RunUntil([] { return Game().StateGame != TypeStateGame::Playing; }, 2000));
  }

  GameFlowSession& s() { return *session; }

  fixtures::TempDir data{"sounds"};
  std::unique_ptr<GameFlowSession> session;
  SfxLog* log = nullptr;
};

TEST_F(FlowSounds, AWonDuelBreaksTheEnemyAndPlaysTheWinOnceEachAndItsCoinsJingleOnceOnArrival) {
  ToTheOffer();
  EXPECT_EQ(log->Count("SFX_Break") + log->Count("SFX_Win") + log->Count("SFX_Lose"), 0) << log->Summary();
  ASSERT_TRUE(s().Tap("Card0"));
  ASSERT_TRUE(s().Tap("Push"));
  RunToTheEnd();
  ASSERT_EQ(Game().StateGame, TypeStateGame::GameWin);
  s().Frames(4);
  EXPECT_EQ(log->Count("SFX_Break"), 1) << log->Summary();
  EXPECT_EQ(log->Count("SFX_Win"), 1) << log->Summary();
  EXPECT_EQ(log->Count("SFX_Lose"), 0) << log->Summary();
  EXPECT_GT(log->PeakFrom(log->FrameOf("SFX_Break"), 4), kAudible) << "the break is heard";
  EXPECT_GT(log->PeakFrom(log->FrameOf("SFX_Win"), 16), kAudible) << "the win is heard";

  // The win screen; its plain choice sends the coins flying to the counter.
  ASSERT_TRUE(s().RunUntil([&] { return s().IsShown("PanelGameWin/NoThanks"); }, 1000));
  const int64_t coins = game::DataManager::I()->COIN();
  EXPECT_EQ(log->Count("SFX_CollectCoin"), 0);
  ASSERT_TRUE(s().Tap("PanelGameWin/NoThanks"));
  const unsigned long long tapped = s().GetEngine().Clock().Frame();
  EXPECT_NE(game::DataManager::I()->COIN(), coins) << "granted at the choice; the flight shows them";
  ASSERT_TRUE(s().RunUntil([&] { return log->Count("SFX_CollectCoin") > 0; }, 400));
  s().Frames(2);
  ASSERT_EQ(log->Count("SFX_CollectCoin"), 1) << log->Summary();
  EXPECT_GT(log->FrameOf("SFX_CollectCoin"), tapped + 32) << "as the coins arrive, not as they set off";
  EXPECT_GT(log->PeakFrom(log->FrameOf("SFX_CollectCoin"), 8), kAudible);
  // Through the reload into the next wave, nothing of the duel plays again.
  ASSERT_TRUE(s().RunUntil([&] { return s().gameReload > 0; }, 600));
  s().Frames(120);
  EXPECT_EQ(log->Count("SFX_Break"), 1) << log->Summary();
  EXPECT_EQ(log->Count("SFX_Win"), 1);
  EXPECT_EQ(log->Count("SFX_CollectCoin"), 1);
}

TEST_F(FlowSounds, ALostDuelBreaksThePlayerAndPlaysTheLossOnce) {
  ToTheOffer();
  ASSERT_TRUE(s().Tap("Card0"));
  s().Frames(10);
  // The sword hand dragged back and up, the blade behind the fighter: against this wave's high
  // guard nothing touches.
  vd::Vec2 hand;
  ASSERT_TRUE(s().HandleOnScreen("HandR", hand));
  s().DragAt(hand, hand + vd::Vec2(-150, 100));
  ASSERT_TRUE(s().Tap("Push"));
  RunToTheEnd();
  ASSERT_EQ(Game().StateGame, TypeStateGame::GameOver);
  s().Frames(4);
  EXPECT_EQ(log->Count("SFX_Break"), 1) << log->Summary();
  EXPECT_EQ(log->Count("SFX_Lose"), 1) << log->Summary();
  EXPECT_EQ(log->Count("SFX_Win"), 0) << log->Summary();
  EXPECT_GT(log->PeakFrom(log->FrameOf("SFX_Lose"), 16), kAudible);
}

// One tap after another, as a player goes through the screens; each clicks once, and the
// click is heard (the sound switch's own tap too: the click plays before the group goes quiet).
TEST_F(FlowSounds, EveryButtonTapOnTheRealScreensClicksOnce) {
  fixtures::SeedProgress(data.Path(), [](game::SaveData& d) { d.Level = 1; });
  fixtures::SeedDailyRewardClaimedToday(data.Path());
  Open();
  s().Start();
  ASSERT_TRUE(s().FastForwardUntil([&] { return s().gameReady > 0 && s().IsShown("Play"); }));
  s().Frames(40);
  ASSERT_EQ(log->Count("SFX_Click"), 0) << log->Summary();

  struct Step {
    const char* button;
    const char* opens;  // shown once the tap's screen has come ("" for none)
  };
  const Step steps[] = {
      {"Settings", "PanelSetting"},
      {"VibrationSwitch", ""},
      {"MusicSwitch", ""},
      {"MusicSwitch", ""},
      {"PanelSetting/Close", ""},
      {"PanelHome/Weapons", "PanelShop"},
      {"PanelShop/TabSkins", ""},
      {"PanelShop/Back", ""},
      {"PanelHome/Spin", "PanelSpin"},
      {"PanelSpin/Close", ""},
      {"PanelHome/Play", "Card0"},
      {"Card0", "Push"},
      {"Push", ""},
  };
  int clicks = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.button);
    ASSERT_TRUE(s().RunUntil([&] { return s().IsShown(step.button); }, 600)) << "never shown";
    s().Frames(30);  // past the screen's opening animation
    const unsigned long long before = s().GetEngine().Clock().Frame();
    ASSERT_TRUE(s().Tap(step.button));
    s().Frames(2);
    EXPECT_EQ(log->Count("SFX_Click"), ++clicks) << log->Summary();
    EXPECT_GT(log->PeakFrom(before, 4), kAudible) << "the click is heard";
    if (*step.opens) {
      ASSERT_TRUE(s().RunUntil([&] { return s().IsShown(step.opens); }, 600)) << step.opens;
    }
  }
}

}  // namespace
