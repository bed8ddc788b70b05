// The rules of the game manager and the level controller on their own (no stage, no fighters,
// no catalog: a level without a record plays as a bonus level): who starts play at game ready,
// which results count, the level at its highest index, and the services they ask for.
#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"
#include "fixtures/engine_fixture.h"
#include "game/core/event_channels.h"
#include "game/core/event_manager.h"
#include "game/core/static.h"
#include "game/data/data_manager.h"
#include "game/gameflow/game_play_controller.h"
#include "game/gameflow/game_play_manager.h"
#include "game/services/services_fixture.h"
#include "game/ui/panel_in_game.h"
#include "game/ui/ui_weapon_select.h"
#include "sdk/analytics/analytics.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <functional>
#include <limits>

namespace {

using game::GamePlayController;
using game::GamePlayManager;
using game::Static;
using game::TypeStateGame;

// Three objects joined by commas but without the enclosing array, so SetUp can wrap them into a
// scene and ServicesManagers can append another object. The channel paths must be the ones the
// tests count on, or the counters would stay at zero.
constexpr const char* kManagers = R"(
  {"id": "data", "components": [{"type": "DataManager"}]},
  {"id": "game", "components": [{"type": "GamePlayManager", "m_IsNeedDestroy": true,
    "_onGameStart": "assets/channels/GameStart.json", "_onGameEnd": "assets/channels/GameEnd.json",
    "_onGameReload": "assets/channels/GameReload.json"}]},
  {"id": "level", "components": [{"type": "GamePlayController", "m_IsNeedDestroy": true}]})";

// Loads a scene holding just the managers and counts the start and end announcements. The tests
// then set the save and the static flags and call the managers directly, with no panels or
// fighters in the way.
class FlowRules : public ::testing::Test {
 protected:
  void SetUp() override {
    // These statics outlive a scene and a test, so they are cleared before the managers load and
    // can read them.
    Static::ResetForNewRun();
    f.WriteScene("Rules", std::string(R"({"objects": [)") + kManagers + "]}");
    ASSERT_NE(f.LoadScene("Rules"), nullptr);
    f.Frames(2);
    // Counting begins after the load and its first two frames, so whatever was raised by then is
    // not in the figures.
    ends = Count("assets/channels/GameEnd.json");
    starts = Count("assets/channels/GameStart.json");
  }
  // The time scale is global and Transitions slows it down; left alone it would carry over into
  // the next test.
  void TearDown() override { vd::Time::SetScale(1); }
  // Returns a live counter of the channel's announcements. The handler shares ownership of the
  // number, so it stays valid whichever goes first, and its removal is queued for the destructor.
  std::shared_ptr<int> Count(const char* channel) {
    auto n = std::make_shared<int>(0);
    auto* c = f.GetEngine().Assets().Load<game::VoidEventChannelSO>(channel);
    auto id = c->OnEventRaised.Add([n] { ++*n; });
    _unsubscribe.push_back([c, id] { c->OnEventRaised.Remove(id); });
    return n;
  }
  // The handlers are removed in the destructor's body because the engine is still alive there. The
  // members go afterwards in reverse order, the engine fixture before this list, so leaving the
  // removal to the list's own destruction would come too late.
  ~FlowRules() override {
    for (auto& u : _unsubscribe) u();
  }
  std::vector<std::function<void()>> _unsubscribe;
  // A reference into the live data manager, so a test's assignment is what the game reads next,
  // without a save or a reload.
  game::SaveData& Save() { return game::DataManager::I()->SaveData(); }
  GamePlayManager& Game() { return *GamePlayManager::I(); }

  fixtures::EngineFixture f;
  std::shared_ptr<int> ends, starts;
};

// The saved position and the two static flags as they stand before game ready, and whether play
// must then begin by itself.
struct AutoStartCase {
  const char* name;
  int level, wave;
  bool enterDirect, playAgain;
  bool starts;
};
void PrintTo(const AutoStartCase& c, std::ostream* os) { *os << c.name; }

class AutoStart : public FlowRules, public ::testing::WithParamInterface<AutoStartCase> {};

// Game ready is raised by hand, after the save and the flags are set, since the decision is made
// inside that call. Whatever the decision, play-again is used up and direct entry is switched on,
// which lets the following wave of the same level start without the lobby.
TEST_P(AutoStart, DecidesAtGameReadyAndLeavesTheFlagsForTheNextWave) {
  const auto& c = GetParam();
  Save().Level = c.level;
  Save().Wave = c.wave;
  Static::IsCanEnterGameDirect = c.enterDirect;
  Static::IsPlayAgain = c.playAgain;
  game::EventManager::GameReady();
  EXPECT_EQ(Game().StateGame, c.starts ? TypeStateGame::Playing : TypeStateGame::Lobby);
  EXPECT_EQ(*starts, c.starts ? 1 : 0);
  EXPECT_FALSE(Static::IsPlayAgain);
  EXPECT_TRUE(Static::IsCanEnterGameDirect);
}

// Level 3, wave 2 waits in the lobby without direct entry and starts with it. At wave 0 direct
// entry is not enough, but play-again is. Level 0, wave 0 starts with both flags off.
INSTANTIATE_TEST_SUITE_P(Rows, AutoStart,
                         ::testing::Values(AutoStartCase{"TheVeryFirstWave", 0, 0, false, false, true},
                                           AutoStartCase{"ALaunchInTheMiddleOfALevel", 3, 2, false, false, false},
                                           AutoStartCase{"TheNextWaveOfALevelBegun", 3, 2, true, false, true},
                                           AutoStartCase{"ANewLevel", 3, 0, true, false, false},
                                           AutoStartCase{"PlayAgain", 3, 0, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Call { Start, Win, Over };
// Calls made in order on a fresh manager, the state they must leave and how many times the game's
// end may be announced.
struct TransitionCase {
  const char* name;
  std::vector<Call> calls;
  TypeStateGame state;
  int ends;
};
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

class Transitions : public FlowRules, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(Transitions, OnlyTheFirstResultOfAGameInPlayCounts) {
  const auto& c = GetParam();
  Save().Level = 7;  // no auto-start
  // Slowed down beforehand so that the check for normal speed at the end proves the result
  // restored it; at a scale of 1 it would pass by itself.
  vd::Time::SetScale(0.125f);
  for (Call call : c.calls) {
    switch (call) {
      case Call::Start:
        Game().StartGame();
        break;
      case Call::Win:
        Game().GameWin();
        break;
      case Call::Over:
        Game().GameOver();
        break;
    }
  }
  EXPECT_EQ(Game().StateGame, c.state);
  EXPECT_EQ(*ends, c.ends);
  // An upper bound, because the rows that report a result before play never start at all.
  EXPECT_LE(*starts, 1) << "one start per wave";
  // A game still in play or in the lobby has no result, so its speed is left unchecked.
  if (c.ends > 0) {
    EXPECT_FLOAT_EQ(vd::Time::Scale(), 1.0f);
  }
}

// For example Start, Over, Win must stay at GameOver with one end announced: the late win changes
// neither the state nor the count.
INSTANTIATE_TEST_SUITE_P(
    Rows, Transitions,
    ::testing::Values(
        TransitionCase{"AWinBeforePlayIsIgnored", {Call::Win}, TypeStateGame::Lobby, 0},
        TransitionCase{"ALossBeforePlayIsIgnored", {Call::Over}, TypeStateGame::Lobby, 0},
        TransitionCase{"AWinInPlayEndsIt", {Call::Start, Call::Win}, TypeStateGame::GameWin, 1},
        TransitionCase{"ALossInPlayEndsIt", {Call::Start, Call::Over}, TypeStateGame::GameOver, 1},
        TransitionCase{"AWinAfterALossIsIgnored", {Call::Start, Call::Over, Call::Win}, TypeStateGame::GameOver, 1},
        TransitionCase{"ALossAfterAWinIsIgnored", {Call::Start, Call::Win, Call::Over}, TypeStateGame::GameWin, 1},
        TransitionCase{"ASecondStartIsIgnored", {Call::Start, Call::Start}, TypeStateGame::Playing, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The level stops at the highest index a record holds, and what follows a win (the rating
// check of the level after it) counts in range even from the 32-bit maximum.
TEST_F(FlowRules, AWinAtTheHighestLevelIndexStaysThereAndIsSaved) {
  // The second value is where a plain level + 1 would overflow a signed 32-bit integer.
  for (int32_t level : {game::kMaxLevel, std::numeric_limits<int32_t>::max()}) {
    SCOPED_TRACE(level);
    Save().Level = level;
    Game().StartGame();
    // Confirms the setup: with no record for the level, the win below takes the bonus level's
    // path.
    ASSERT_TRUE(GamePlayController::I()->IsLevelBonus());
    Game().GameWin();
    EXPECT_EQ(Save().Level, level);
    game::DataManager::I()->Save();
    EXPECT_EQ(Game().StateGame, TypeStateGame::GameWin);
    // 240 frames of a sixtieth are four seconds of game time, enough for delayed work to run while
    // the level is still at its extreme value.
    f.Runner().Frames(240, 1.0 / 60);  // the result screen's wait and the rating check after it
    // The win leaves the manager in GameWin; it is put back by hand so the second value begins
    // from the same state as the first.
    Game().StateGame = TypeStateGame::Lobby;
  }
}

TEST_F(FlowRules, TheBackButtonsReloadForgetsTheBonusCollected) {
  // All three are set away from the values expected at the end, so the checks can tell a reset
  // from a field nobody touched.
  Static::TypeBonus = 3;
  Static::TypeWeaponBonus = game::TypeWeapon::Katana;
  Static::IsCanEnterGameDirect = true;
  auto* panel = vd::CreateObject("InGame")->AddComponent<game::PanelInGame>();
  auto reloads = Count("assets/channels/GameReload.json");
  panel->Back_OnClick();
  // A second press while the first reload is under way must not announce another one.
  panel->Back_OnClick();
  EXPECT_EQ(*reloads, 1);
  EXPECT_EQ(Static::TypeBonus, 1);
  EXPECT_EQ(Static::TypeWeaponBonus, game::TypeWeapon::Sword);
  EXPECT_FALSE(Static::IsCanEnterGameDirect);
}

// With the services: the interstitial comes after the reload's announcement, from level
// index 2 on; the VIP card chooses only after a granted reward.
std::string ServicesManagers() {
  // The text opens with a comma because it continues the list in kManagers. The result is still a
  // bare list, as extraObjects takes it.
  return std::string(kManagers) + R"(,
    {"id": "card", "components": [{"type": "UIItemWeaponSelect", "_id": 2}]})";
}

TEST(FlowServices, AReloadFromLevelIndexTwoOnAsksForAnInterstitialAfterAnnouncingIt) {
  // The two levels sit on either side of the threshold. Each pass builds its own run, so shows and
  // statics from the first cannot count in the second.
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    Static::ResetForNewRun();
    servicestest::RunOptions o;
    o.extraObjects = ServicesManagers();
    servicestest::ServicesRun run(o);
    // An advertisement must be loaded first; otherwise no show at level 1 would prove nothing
    // about the rule.
    ASSERT_TRUE(run.WaitForFill());
    run.Seconds(46);
    ASSERT_NE(GamePlayManager::I(), nullptr);
    game::DataManager::I()->SaveData().Level = level;
    const std::string unit = run.Max()->InterstitialUnit();
    // Stays at -1 if the reload is never announced, so the later comparison with 0 checks both
    // that the handler ran and that nothing had been shown by then.
    int showsAtReload = -1;
    auto* reload = run.GetEngine().Assets().Load<game::VoidEventChannelSO>("assets/channels/GameReload.json");
    ASSERT_NE(reload, nullptr);
    auto id = reload->OnEventRaised.Add([&] { showsAtReload = run.Ads().CountCalls("Show", unit); });
    GamePlayManager::I()->ReloadGame();
    // The handler refers to locals of this pass, so it is taken off before they go out of scope.
    reload->OnEventRaised.Remove(id);
    EXPECT_EQ(showsAtReload, 0) << "announced first";
    // No time runs between the reload and this count, so the request has to be made within
    // ReloadGame itself: none at level 1, one at level 2.
    EXPECT_EQ(run.Ads().CountCalls("Show", unit), level >= 2 ? 1 : 0);
  }
}

// How the scripted rewarded advertisement ends and whether the card's weapon must be chosen after
// it.
struct VipCase {
  const char* name;
  vd::sdk::ShowOutcome outcome;
  bool chosen;
};
void PrintTo(const VipCase& c, std::ostream* os) { *os << c.name; }

class VipCard : public ::testing::TestWithParam<VipCase> {};

TEST_P(VipCard, ChoosesOnlyAfterAGrantedReward) {
  Static::ResetForNewRun();
  servicestest::RunOptions o;
  o.extraObjects = ServicesManagers();
  servicestest::ServicesRun run(o);
  ASSERT_TRUE(run.WaitForFill());
  // The outcome is queued before the click, so it is in place when the card asks for its
  // advertisement.
  run.Ads().Script(run.Max()->RewardedUnit()).shows.push_back({GetParam().outcome});
  auto* card = vd::FindByType<game::UIItemWeaponSelect>();
  ASSERT_NE(card, nullptr);
  card->Init(run.GetEngine().Assets().Load<game::WeaponInfoSO>("assets/weapons/Jedi.json"), 2);
  card->Select_OnClick();
  EXPECT_FALSE(GamePlayController::I()->HasChosenWeapon()) << "nothing before the advertisement is over";
  // Gives the advertisement time to finish or fail; the choice arrives during these seconds, not
  // in the click.
  run.Seconds(20);
  EXPECT_EQ(GamePlayController::I()->HasChosenWeapon(), GetParam().chosen);
  // The event is tied to the grant, so an advertisement closed early or not shown must leave no
  // trace of a reward in the analytics.
  EXPECT_EQ(run.Analytics().CountEvents("Reward_VIP_Weapon"), GetParam().chosen ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, VipCard,
                         ::testing::Values(VipCase{"Watched", vd::sdk::ShowOutcome::WatchToEnd, true},
                                           VipCase{"ClosedEarly", vd::sdk::ShowOutcome::CloseEarly, false},
                                           VipCase{"FailedToShow", vd::sdk::ShowOutcome::DisplayFail, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
