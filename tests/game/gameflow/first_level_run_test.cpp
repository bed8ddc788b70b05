// The runs of tests/scripts/first_level.jsonl and first_level_claim.jsonl by the game (the
// game.first_level* tests write their traces and data folders): a fresh save through the first
// level, its result with the coins (plain, or claimed behind an advertisement), the home screen
// and into the second level. Skipped when run on its own; a trace missing from the folder that
// ctest names fails.
#include "engine/store/save_file_store.h"
#include "fixtures/run_output.h"
#include "game/data/data_manager.h"
#include "game/data/save_data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace {

using Json = nlohmann::json;

fixtures::RunOutput LoadTrace(const std::string& run, std::vector<Json>& lines) {
  fixtures::RunOutput out = fixtures::ReadRunOutput("VD_FIRST_WAVE_DIR", run + ".trace");
  std::istringstream in(out.text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(Json::parse(line));
  }
  return out;
}

long long Frame(const Json& l) { return l["frame"].get<long long>(); }

bool Is(const Json& l, const char* event, const char* object) {
  return l["event"] == event && l.value("object", "") == object;
}

struct Outcome {
  long long onWin = -1;   // the win screen's board at rest after its flight
  long long onHome = -1;  // the home screen's board on the way into the second level
  game::SaveData save;
};

// Follows one run's trace and reads its save; fails the test where the run went astray.
void Follow(const std::string& run, Outcome& out) {
  std::vector<Json> trace;
  const auto output = LoadTrace(run, trace);
  if (!output.named) GTEST_SKIP() << "run by ctest after game.first_" << run << ", which writes the trace";
  ASSERT_TRUE(output.Ok()) << output.problem;

  // The path a player took, in order: the first wave's offer, the win screen, the home screen
  // after the reload with the day's reward over it, closed, and the second level's offer.
  const std::vector<std::pair<const char*, const char*>> steps = {
      {"activated", "WeaponRow"},   {"activated", "PanelGameWin"},     {"deactivated", "PanelGameWin"},
      {"activated", "PanelHome"},   {"activated", "PanelDailyReward"}, {"deactivated", "PanelDailyReward"},
      {"deactivated", "PanelHome"}, {"activated", "WeaponRow"}};
  std::vector<long long> at;
  size_t next = 0;
  for (const Json& l : trace) {
    if (next < steps.size() && Is(l, steps[next].first, steps[next].second)) {
      at.push_back(Frame(l));
      ++next;
    }
  }
  ASSERT_EQ(next, steps.size()) << "stuck before " << steps[next].first << " " << steps[next].second;
  long long wins = 0;
  for (const Json& l : trace) wins += Is(l, "activated", "PanelGameWin");
  EXPECT_EQ(wins, 1) << "the first level has one wave, won once";

  // The figures the coin boards came to rest on: the win screen's after its flight, and the
  // home screen's on the way into the second level.
  long long& onWin = out.onWin;
  long long& onHome = out.onHome;
  for (const Json& l : trace) {
    if (l["event"] != "coins_shown") continue;
    if (Frame(l) >= at[1] && Frame(l) <= at[2]) onWin = l["coins"].get<long long>();
    if (Frame(l) >= at[3] && Frame(l) <= at[7]) onHome = l["coins"].get<long long>();
  }
  EXPECT_GT(onWin, 0) << "the win screen's board counted the level's coins in";
  EXPECT_EQ(onHome, onWin) << "closing the day's reward pays nothing";

  vd::SaveFileStore store(output.path.parent_path() / (run + "-data") / "saves");
  auto stored = store.Load(game::DataManager::KEYDATA);
  ASSERT_TRUE(stored.ok()) << stored.error;
  game::SaveData& save = out.save;
  std::string error;
  ASSERT_TRUE(game::SaveData::FromJson(stored.value, save, error)) << error;
  EXPECT_EQ(save.Level, 1) << "the second level";
  EXPECT_EQ(save.Wave, 0);
  EXPECT_EQ(save.Coin, onWin) << "exactly what the board showed";
}

TEST(FirstLevelRun, ThePlainChoiceSavesTheSecondLevelAndTheCoinsTheBoardsShowed) {
  Outcome plain;
  Follow("level", plain);
}

TEST(FirstLevelRun, TheClaimPaysThreeTimesOnceAndSavesWhatTheBoardsShowed) {
  Outcome claim;
  Follow("level_claim", claim);
  if (HasFatalFailure() || IsSkipped()) return;
  Outcome plain;
  Follow("level", plain);
  if (HasFatalFailure() || IsSkipped()) return;
  EXPECT_EQ(claim.onWin, 3 * plain.onWin) << "the advertisement triples the level's coins, paid once";
}

}  // namespace
