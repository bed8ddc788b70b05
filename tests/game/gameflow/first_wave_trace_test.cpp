// The traces of the first wave of a fresh save, played by the input scripts in tests/scripts
// (the game.first_wave_* tests write them): the wave's timeline as a run shows it from outside.
// Skipped when run on its own; a trace missing from the folder that ctest names fails.
#include "fixtures/run_output.h"
#include "game/gameflow/game_play_controller.h"
#include "game/gameflow/game_play_manager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace {

using Json = nlohmann::json;

struct Trace {
  std::vector<Json> lines;

  // The first line of the event (and object), or null.
  const Json* First(const std::string& event, const std::string& object = {}) const {
    for (auto& l : lines) {
      if (l["event"] == event && (object.empty() || l.value("object", "") == object)) return &l;
    }
    return nullptr;
  }
  std::vector<const Json*> All(const std::string& event) const {
    std::vector<const Json*> out;
    for (auto& l : lines) {
      if (l["event"] == event) out.push_back(&l);
    }
    return out;
  }
};

fixtures::RunOutput Load(const std::string& outcome, Trace& trace) {
  fixtures::RunOutput run = fixtures::ReadRunOutput("VD_FIRST_WAVE_DIR", outcome + ".trace");
  std::istringstream in(run.text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) trace.lines.push_back(Json::parse(line));
  }
  return run;
}

double Game(const Json* l) { return l ? (*l)["game"].get<double>() : -1; }
double Real(const Json* l) { return l ? (*l)["real"].get<double>() : -1; }
long long Frame(const Json* l) { return l ? (*l)["frame"].get<long long>() : -1; }

constexpr double kFrame = 1.0 / 60;  // the counted headless run's step
// The player's run time before the clash, as Gameplay.json configures it.
constexpr double kRunSeconds = 1.4;

// What both outcomes share: the start-up, the intro's steps, the offer, the push, the clash
// after the run time in real time, and the slow motion's fifty steps down to an eighth.
void CheckUpToTheClash(const Trace& t) {
  std::vector<std::string> loads;
  for (const Json* l : t.All("scene_requested"))
    loads.push_back((*l)["op"].get<std::string>() + " " + (*l)["scene"].get<std::string>());
  const std::vector<std::string> expected = {"load Initialization", "load PersistentManagers", "load Forest_Summer",
                                             "load Gameplay", "unload Initialization"};
  ASSERT_GE(loads.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(loads.begin(), loads.begin() + 5), expected);
  // The stage is the active scene of a normal level when play begins.
  const long long playFrame = Frame(t.First("activated", "CamFocusEnemy"));
  std::string active;
  for (const Json* l : t.All("active_scene")) {
    if (Frame(l) <= playFrame && (*l)["to"].is_string()) active = (*l)["to"].get<std::string>();
  }
  EXPECT_EQ(active, "Forest_Summer");

  // Game ready 6 s after the gameplay came in: the intro's first view and the in-game screen.
  const Json* gameplay = nullptr;
  for (auto& l : t.lines) {
    if (l["event"] == "scene_completed" && l["scene"] == "Gameplay") gameplay = &l;
  }
  const Json* enemyView = t.First("activated", "CamFocusEnemy");
  ASSERT_NE(enemyView, nullptr);
  EXPECT_NEAR(Game(enemyView) - Game(gameplay), 6.0, 2 * kFrame);
  EXPECT_EQ(Frame(t.First("activated", "PanelInGame")), Frame(enemyView));

  // The player's view 2 s in; the offer 4 s in; a choice brings the push button at once.
  EXPECT_NEAR(Game(t.First("activated", "CamFocusPlayer")) - Game(enemyView), 2.0, kFrame + 1e-3);
  const Json* offer = t.First("activated", "WeaponRow");
  EXPECT_NEAR(Game(offer) - Game(enemyView), 4.0, kFrame + 1e-3);
  EXPECT_EQ(Frame(t.First("deactivated", "WeaponRow")), Frame(t.First("activated", "Push")));

  // The push: the run's view; the clash the run time later in real time.
  const Json* push = t.First("deactivated", "Push");
  EXPECT_EQ(Frame(t.First("activated", "CamRunFight")), Frame(push));
  const Json* clash = t.First("activated", "CamFight");
  ASSERT_NE(clash, nullptr);
  EXPECT_NEAR(Real(clash) - Real(push), kRunSeconds, kFrame + 1e-3);

  // Fifty steps of 0.0175 down to an eighth, the first two in the clash's frame, then one a
  // frame, and nothing more until the result.
  auto scales = t.All("time_scale");
  ASSERT_EQ(scales.size(), 51u);
  EXPECT_EQ(Frame(scales[0]), Frame(clash));
  EXPECT_EQ(Frame(scales[1]), Frame(clash));
  for (size_t i = 0; i < 50; ++i) {
    EXPECT_NEAR((*scales[i])["from"].get<double>() - (*scales[i])["to"].get<double>(),
                game::GamePlayController::kSlowMotionStep, 1e-5);
  }
  EXPECT_EQ(Frame(scales[49]) - Frame(clash), 48);
  EXPECT_NEAR((*scales[49])["to"].get<double>(), 0.125, 1e-5);
  EXPECT_EQ((*scales[50])["to"].get<double>(), 1.0) << "the result sets normal speed back";
}

TEST(FirstWaveTrace, AWinBreaksTheEnemyAndOpensTheWinScreen) {
  Trace t;
  const auto run = Load("win", t);
  if (!run.named) GTEST_SKIP() << "run by ctest after game.first_wave_win, which writes the trace";
  ASSERT_TRUE(run.Ok()) << run.problem;
  CheckUpToTheClash(t);
  const Json* clash = t.First("activated", "CamFight");
  const Json* win = t.First("activated", "CamWin");
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(t.First("activated", "CamLose"), nullptr);
  EXPECT_LT(Game(win) - Game(clash), game::GamePlayController::kTimeOutSeconds) << "before the time-out";
  EXPECT_EQ(Frame(t.All("time_scale")[50]), Frame(win)) << "the win sets the speed back";
  const Json* broken = t.First("bodies_to_dynamic");
  ASSERT_NE(broken, nullptr) << "the enemy's cubes go to physics";
  EXPECT_LE(Frame(broken) - Frame(win), 2);
  EXPECT_NEAR(Game(t.First("activated", "PanelGameWin")) - Game(win), game::GamePlayController::kResultSeconds,
              kFrame + 1e-3);
  EXPECT_EQ(t.First("activated", "PanelGameOver"), nullptr);
}

TEST(FirstWaveTrace, ALossComesWithTheTimeOutAndOpensTheGameOverScreen) {
  Trace t;
  const auto run = Load("loss", t);
  if (!run.named) GTEST_SKIP() << "run by ctest after game.first_wave_loss, which writes the trace";
  ASSERT_TRUE(run.Ok()) << run.problem;
  CheckUpToTheClash(t);
  const Json* clash = t.First("activated", "CamFight");
  const Json* lose = t.First("activated", "CamLose");
  ASSERT_NE(lose, nullptr);
  EXPECT_EQ(t.First("activated", "CamWin"), nullptr);
  EXPECT_NEAR(Game(lose) - Game(clash), game::GamePlayController::kTimeOutSeconds, 0.125 * kFrame + 1e-3);
  EXPECT_EQ(Frame(t.All("time_scale")[50]), Frame(lose));
  EXPECT_NEAR(Game(t.First("activated", "PanelGameOver")) - Game(lose), game::GamePlayManager::kGameOverPanelDelay,
              kFrame + 1e-3);
  EXPECT_EQ(t.First("activated", "PanelGameWin"), nullptr);
}

}  // namespace
