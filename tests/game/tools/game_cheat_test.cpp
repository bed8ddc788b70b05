// The cheat buttons and the frame-rate overlay of the gameplay scenes, as a tester meets them:
// only in a developer run, and the buttons end a running duel once, as the game itself would.
#include "fixtures/game_flow.h"

#include "engine/core/log.h"
#include "game/data/data_manager.h"
#include "game/gameflow/game_play_manager.h"
#include "game/tools/fps_display.h"
#include "game/tools/game_cheat.h"
#include "game/ui/ui_money_board.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using fixtures::GameFlowSession;
using game::TypeStateGame;

// Gives None while no manager exists, so it can be polled in a wait condition or compared in a
// check without a null test.
TypeStateGame State() {
  game::GamePlayManager* game = game::GamePlayManager::I();
  return game ? game->StateGame : TypeStateGame::None;
}

// A fresh save's first wave, up to the weapon offer (play has started by itself).
void UpToTheOffer(GameFlowSession& s) {
  s.Start();
  // The two waits are in order: first the game reports ready, then the weapon offer appears. A
  // failed ASSERT returns from this helper only, with the test already marked as failed.
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.gameReady > 0; }));
  ASSERT_TRUE(s.RunUntil([&] { return s.IsShown("WeaponRow"); }));
  ASSERT_EQ(State(), TypeStateGame::Playing);
}

TEST(GameCheat, NeitherTheButtonsNorTheOverlayExistWithoutTheDeveloperFlag) {
  for (bool developer : {false, true}) {
    // Each pass gets its own folder, so the second also starts from a fresh save.
    fixtures::TempDir data("cheat");
    GameFlowSession s(data.Path(), 7, nullptr, developer);
    UpToTheOffer(s);
    // Comparing presence with the flag checks both directions in one line: missing when false,
    // there when true.
    EXPECT_EQ(s.Find("CheatWin") != nullptr, developer) << developer;
    EXPECT_EQ(s.Find("CheatLose") != nullptr, developer) << developer;
    EXPECT_EQ(s.Find("CheatCoins") != nullptr, developer) << developer;
    EXPECT_EQ(vd::FindByType<game::GameCheat>() != nullptr, developer) << developer;
    game::FPSDisplay* fps = vd::FindByType<game::FPSDisplay>();
    EXPECT_EQ(fps != nullptr, developer) << developer;
    // Without the flag fps is null, so the checks that read it must stay below this line.
    if (!developer) continue;
    EXPECT_TRUE(s.IsShown("CheatWin"));
    EXPECT_TRUE(s.IsShown("CheatLose"));
    EXPECT_TRUE(s.IsShown("CheatCoins"));
    EXPECT_TRUE(fps->m_showDebug && fps->m_showFPS);
    EXPECT_EQ(fps->GetObject().GetScene()->Name(), "Gameplay") << "it goes with the gameplay scene";
  }
}

// One cheat button with what must follow from it. The fresh save is at level 0, so a win stores 1
// and a loss leaves 0.
struct CheatCase {
  const char* name;
  const char* button;
  TypeStateGame state;
  int level;          // the stored level after the game ended
  const char* panel;  // the result screen
};

// Names the case in a failure message instead of its raw bytes.
void PrintTo(const CheatCase& c, std::ostream* os) { *os << c.name; }

class GameCheatEndsTheDuel : public testing::TestWithParam<CheatCase> {};

TEST_P(GameCheatEndsTheDuel, OnceAsTheGameWould) {
  const CheatCase& c = GetParam();
  fixtures::TempDir data("cheat");
  GameFlowSession s(data.Path(), 7, nullptr, true);
  UpToTheOffer(s);
  ASSERT_EQ(s.gameEnd, 0);

  ASSERT_TRUE(s.Tap(c.button));
  // No frames are run between the tap and this check: the game must be over by the time Tap
  // returns.
  EXPECT_EQ(State(), c.state);
  EXPECT_EQ(s.gameEnd, 1);
  // A second press finds the game over already.
  ASSERT_TRUE(s.Tap(c.button));
  EXPECT_EQ(State(), c.state);
  EXPECT_EQ(s.gameEnd, 1);
  // Read from the save on disk after two presses: a win counted twice would store 2 here.
  EXPECT_EQ(fixtures::StoredProgress(data.Path()).Level, c.level);

  ASSERT_TRUE(s.FastForwardUntil([&] { return s.IsShown(c.panel); }, 0.05)) << c.panel;
  EXPECT_EQ(s.fights, 0) << "the duel never came to the clash";
  // Read again once the result screen is up, since the steps leading there must not raise the
  // level a second time.
  EXPECT_EQ(fixtures::StoredProgress(data.Path()).Level, c.level);
}

INSTANTIATE_TEST_SUITE_P(Cheats, GameCheatEndsTheDuel,
                         testing::Values(CheatCase{"Win", "CheatWin", TypeStateGame::GameWin, 1, "PanelGameWin"},
                                         CheatCase{"Lose", "CheatLose", TypeStateGame::GameOver, 0, "PanelGameOver"}),
                         [](const testing::TestParamInfo<CheatCase>& i) { return std::string(i.param.name); });

// The coin board's cheat through the overlay's button: during a duel, where no board shows, and
// on the home screen, whose board counts up to the saved total.
TEST(GameCheat, TheCoinButtonAddsTenThousandSavedCoinsOnEveryScreen) {
  fixtures::TempDir data("cheat");
  GameFlowSession s(data.Path(), 7, nullptr, true);
  UpToTheOffer(s);
  // Taken from the save rather than assumed, so the checks below measure only what the button
  // adds.
  const int64_t before = fixtures::StoredProgress(data.Path()).Coin;
  ASSERT_TRUE(s.Tap("CheatCoins"));
  EXPECT_EQ(fixtures::StoredProgress(data.Path()).Coin, before + game::UIMoneyBoard::kCheatCoins);
  EXPECT_EQ(State(), TypeStateGame::Playing) << "the duel goes on";

  // The losing cheat is the short way out of the duel to a different screen for the second press.
  ASSERT_TRUE(s.Tap("CheatLose"));
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.IsShown("PanelGameOver/Again"); }, 0.05));
  s.RunGameSeconds(1);
  ASSERT_TRUE(s.Tap("CheatCoins"));
  s.RunGameSeconds(1.5);
  // Two presses and nothing else: the lost duel may add no coins of its own. The saved total and
  // the one DataManager holds must both agree with it.
  const int64_t total = before + 2 * game::UIMoneyBoard::kCheatCoins;
  EXPECT_EQ(fixtures::StoredProgress(data.Path()).Coin, total);
  EXPECT_EQ(game::DataManager::I()->COIN(), total);
}

TEST(GameCheat, OnTheBonusLevelItWaitsForPlayAndThenWins) {
  fixtures::TempDir data("cheat");
  // Level 4 makes the game open GameplayBonus, as checked below; the win then stores 5.
  fixtures::SeedProgress(data.Path(), [](game::SaveData& d) { d.Level = 4; });
  // With today's reward already claimed, it plays no part in the wait for the Play button.
  fixtures::SeedDailyRewardClaimedToday(data.Path());
  GameFlowSession s(data.Path(), 7, nullptr, true);
  s.Start();
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.gameReady > 0; }));
  ASSERT_TRUE(s.RunUntil([&] { return s.IsShown("Play"); }));
  ASSERT_EQ(s.ActiveSceneName(), "GameplayBonus");
  ASSERT_TRUE(s.IsShown("CheatWin"));
  ASSERT_NE(vd::FindByType<game::FPSDisplay>(), nullptr);

  // On the home screen the game has not started: the cheat changes nothing.
  vd::FindByType<game::GameCheat>()->OnCheatWin();
  EXPECT_EQ(State(), TypeStateGame::Lobby);
  EXPECT_EQ(s.gameEnd, 0);

  ASSERT_TRUE(s.Tap("Play"));
  // The cheat takes effect only during play, so the tap has to wait until the state has changed
  // from Lobby to Playing.
  ASSERT_TRUE(s.RunUntil([] { return State() == TypeStateGame::Playing; }));
  ASSERT_TRUE(s.Tap("CheatWin"));
  EXPECT_EQ(State(), TypeStateGame::GameWin);
  EXPECT_EQ(s.gameEnd, 1);
  EXPECT_EQ(fixtures::StoredProgress(data.Path()).Level, 5);
  // The bonus level has its own result screen, not the PanelGameWin of an ordinary wave.
  EXPECT_TRUE(s.FastForwardUntil([&] { return s.IsShown("PanelGameWinBonus"); }, 0.05));
}

TEST(GameCheat, CalledOutsideADeveloperRunOrWithoutAGameItRefusesWithAWarning) {
  for (bool developer : {false, true}) {
    fixtures::EngineOptions options;
    options.developer = developer;
    fixtures::EngineFixture f(options);
    // The scene holds the cheat component alone, with no game manager and no coin board. Placing
    // it by hand also makes it exist without the developer flag, so its own refusal can be tested.
    f.WriteScene("Cheat", R"({"objects": [{"id": "c", "name": "Cheats", "components": [{"type": "GameCheat"}]}]})");
    ASSERT_NE(f.LoadScene("Cheat"), nullptr);
    // Capture starts after loading, so warnings from the load are not counted.
    vd::LogCapture log;
    auto* cheat = vd::FindByType<game::GameCheat>();
    ASSERT_NE(cheat, nullptr);
    cheat->OnCheatWin();
    cheat->OnCheatLose();
    cheat->OnCheatCoin();
    const char* why = developer ? "no game to" : "only in a developer run";
    // Without the flag all three calls give the same refusal, 2 + 1 = 3. With it, win and lose
    // warn that there is no game, 2 + 0 = 2, and the coin call has its own warning, counted below.
    EXPECT_EQ(log.Count(vd::LogLevel::Warning, why), 2 + (developer ? 0 : 1)) << developer;
    if (developer) {
      EXPECT_EQ(log.Count(vd::LogLevel::Warning, "no coin board"), 1);
    }
  }
}

}  // namespace
