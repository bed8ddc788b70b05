// The outcome of the game.cheat_win run (tests/scripts/cheat_win.jsonl): a developer run of a
// fresh save in which the win cheat, pressed at the weapon offer and again after the win, ends
// the first wave as won once. Read from the run's trace and from the save it left. Skipped when
// run on its own; a trace missing from the folder that ctest names fails.
#include "fixtures/game_flow.h"
#include "fixtures/run_output.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace {

using Json = nlohmann::json;

int CountOf(const std::vector<Json>& lines, const std::string& event, const std::string& object) {
  int n = 0;
  for (auto& l : lines) n += l["event"] == event && l.value("object", "") == object;
  return n;
}

TEST(CheatWinRun, TheFirstWaveEndsAsWonOnceWithoutADuel) {
  const auto run = fixtures::ReadRunOutput("VD_CHEAT_WIN_DIR", "run.trace");
  if (!run.named) GTEST_SKIP() << "run by ctest after game.cheat_win, which makes the run";
  ASSERT_TRUE(run.Ok()) << run.problem;
  const std::filesystem::path root = run.path.parent_path();
  std::vector<Json> lines;
  std::istringstream in(run.text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(Json::parse(line));
  }

  EXPECT_EQ(CountOf(lines, "activated", "WeaponRow"), 1) << "pressed during play, at the offer";
  EXPECT_EQ(CountOf(lines, "activated", "CamWin"), 1);
  EXPECT_EQ(CountOf(lines, "activated", "PanelGameWin"), 1);
  for (const char* never : {"CamRunFight", "CamFight", "CamLose", "PanelGameOver", "PanelDoneWave"}) {
    EXPECT_EQ(CountOf(lines, "activated", never), 0) << never;
  }
  // The level was raised once, and saved; the second press changed nothing.
  const game::SaveData saved = fixtures::StoredProgress(root / "data");
  EXPECT_EQ(saved.Level, 1);
  EXPECT_EQ(saved.Wave, 0);
}

}  // namespace
