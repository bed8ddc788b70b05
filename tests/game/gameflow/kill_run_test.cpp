// The game itself killed (SIGKILL, as a phone kills a game in the background) at instants all
// along tests/scripts/rewards_stops.jsonl (the first level won and claimed behind the
// advertisement, the day's reward claimed, a free spin), then started again on what the kill
// left, twice: the save must hold what the steps done by then paid, each once, and nothing a
// step not done yet would pay.
#include "engine/store/atomic_file.h"
#include "engine/store/preferences.h"
#include "engine/store/save_file_store.h"
#include "fixtures/engine_fixture.h"
#include "fixtures/run_program.h"
#include "game/data/data_manager.h"
#include "game/data/save_data.h"
#include "game/ui/panel_daily_reward.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using fixtures::ProgramRun;
using fixtures::TempDir;

constexpr const char* kNow = "2024-05-01 12:00:00";

struct Held {
  game::SaveData record;
  int rewardDay = 0;
  std::string freeSpinEnd;
};

Held Read(const std::filesystem::path& data) {
  Held h;
  vd::SaveFileStore store(data / "saves");
  auto stored = store.Load(game::DataManager::KEYDATA);
  std::string error;
  if (stored.ok()) game::SaveData::FromJson(stored.value, h.record, error);
  vd::Preferences prefs(data / "prefs.json");
  h.rewardDay = prefs.GetInt(game::PanelDailyReward::kKeyRewardDay, 0);
  h.freeSpinEnd = prefs.GetString("ButtonClockCountFreeSpin", "");
  return h;
}

// What a traced run has written so far: the number of lines, and whether one holds `text`.
struct TraceSoFar {
  std::filesystem::path file;
  bool Has(const std::string& text) const {
    auto content = vd::ReadWholeFile(file);
    return content && content->find(text) != std::string::npos;
  }
};

// Lines of the trace that mark the steps, in order: the first level's win (its win camera),
// the day's reward opening over the home screen after the reload, the spin screen opening, and
// the spin's coins at rest on its board.
const std::vector<std::string> kSteps = {R"("event":"activated","object":"CamWin")",
                                         R"("event":"activated","object":"PanelDailyReward")",
                                         R"("event":"activated","object":"PanelSpin")",
                                         R"("object":"MoneyBoard","scene":"Gameplay","coins":1200)"};

class KillRun : public ::testing::Test {
 protected:
  void SetUp() override {
    exe = fixtures::GameExecutable();
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "no game executable at " << exe;
  }
  // The script on a fresh data folder, traced; `kill` decides when it is killed (never when
  // empty).
  ProgramRun Play(const std::filesystem::path& data, std::function<bool(double)> kill) {
    fixtures::RunOptions o;
    o.killWhen = std::move(kill);
    o.stopAfterSeconds = 120;
    return fixtures::RunProgram(
        exe,
        {"--headless", "--frames", "3400", "--seed", "7", "--now", kNow, "--data-dir", data.string(), "--input-script",
         std::string(VD_TEST_RUN_SCRIPTS_DIR) + "/rewards_stops.jsonl", "--trace", (data / "run.trace").string()},
        o);
  }
  // A start on what is there, then a quit: to the home screen (where what a win was owed is
  // paid) when the record owes coins, else only as far as the progress record's load (which
  // puts the entries saved with it into the preferences), since nothing else pays at a start.
  ProgramRun StartAgain(const std::filesystem::path& data) {
    fixtures::RunOptions o;
    o.stopAfterSeconds = 120;
    std::vector<std::string> args = {"--headless", "--now", kNow, "--data-dir", data.string(), "--frames"};
    if (Read(data).record.CoinOwed > 0) {
      args.push_back("380");
    } else {
      args.insert(args.end(), {"3", "--scene", "PersistentManagers"});
    }
    return fixtures::RunProgram(exe, args, o);
  }

  std::filesystem::path exe;
  TempDir dir{"kill-run"};
};

TEST_F(KillRun, AKillAnywhereAlongThePayingStepsLosesAndDoublesNothing) {
  // The whole run first: what each step pays, and when each step's line came.
  const std::filesystem::path whole = dir.Path() / "whole";
  std::filesystem::create_directories(whole);
  TraceSoFar wholeTrace{whole / "run.trace"};
  std::vector<double> at;
  const ProgramRun full = Play(whole, [&](double t) {
    if (at.size() < kSteps.size() && wholeTrace.Has(kSteps[at.size()])) at.push_back(t);
    return false;
  });
  ASSERT_EQ(full.exitCode, 0) << full.output;
  ASSERT_EQ(at.size(), kSteps.size());
  const Held end = Read(whole);
  ASSERT_EQ(end.record.Level, 1);
  ASSERT_EQ(end.rewardDay, 1);
  ASSERT_NE(end.freeSpinEnd, "");
  constexpr int64_t kClaimed = 600, kDay = 100;
  const int64_t spinCoins = end.record.Coin - kClaimed - kDay;
  ASSERT_GE(spinCoins, 0) << end.record.Coin;

  // Kills in each step, as parts of the time from its line to the next: the win screen with
  // its advertisement, coin flight and reload; the day's reward and its claim; the spin and
  // its flight.
  // The sanitizer build, some times slower, kills once in each.
#if defined(__SANITIZE_ADDRESS__)
  const std::vector<std::pair<size_t, double>> kills = {{0, 0.25}, {0, 0.75}, {1, 0.9}, {2, 0.5}};
#else
  const std::vector<std::pair<size_t, double>> kills = {{0, 0},   {0, 0.25}, {0, 0.5}, {0, 0.75}, {1, 0.3},
                                                        {1, 0.6}, {1, 0.9},  {2, 0.1}, {2, 0.5},  {2, 0.9}};
#endif
  std::vector<std::string> seen;
  for (auto [step, part] : kills) {
    const double after = (at[step + 1] - at[step]) * part;
    SCOPED_TRACE("killed " + std::to_string(after) + " s after step " + std::to_string(step));
    const std::filesystem::path data = dir.Path() / ("kill-" + std::to_string(seen.size()));
    std::filesystem::create_directories(data);
    TraceSoFar trace{data / "run.trace"};
    size_t reached = 0;
    double stepAt = -1;
    const ProgramRun run = Play(data, [&](double t) {
      while (reached <= step && trace.Has(kSteps[reached])) {
        if (reached == step) stepAt = t;
        ++reached;
      }
      return stepAt >= 0 && t >= stepAt + after;
    });    EXPECT_EQ(run.exitCode, -1) << "killed before the run ended";
    const Held left = Read(data);
    seen.push_back(std::to_string(left.record.Coin) + "+" + std::to_string(left.record.CoinOwed) + "/" +
                   std::to_string(left.rewardDay) + (left.freeSpinEnd.empty() ? "" : "/spun"));
    const ProgramRun again = StartAgain(data);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const Held h = Read(data);
    const game::SaveData& r = h.record;
    EXPECT_EQ(r.CoinOwed, 0) << "paid at the start";
    EXPECT_TRUE(r.PendingPrefs.empty());
    // Killed after the win: the level is saved, and the coins paid are what the steps done by
    // the kill paid, each once: the level's (plain when the kill came before the claim's
    // reward, else claimed), the day's with its mark, the spin's prize with its cooldown.
    ASSERT_EQ(r.Level, 1) << "the win was saved";
    const int64_t level = r.Coin - (h.rewardDay == 1 ? kDay : 0) - (h.freeSpinEnd.empty() ? 0 : spinCoins);
    EXPECT_TRUE(level == 200 || level == kClaimed) << "the level paid " << level << " of " << r.Coin;
    EXPECT_TRUE(h.rewardDay == 0 || h.rewardDay == 1) << h.rewardDay;
    // A start that paid or put something back pays nothing more at a further one.
    if (r.Coin != left.record.Coin || h.rewardDay != left.rewardDay || h.freeSpinEnd != left.freeSpinEnd) {
      ASSERT_EQ(StartAgain(data).exitCode, 0);
      const Held later = Read(data);
      EXPECT_EQ(later.record.Coin, r.Coin);
      EXPECT_EQ(later.rewardDay, h.rewardDay);
    }
  }
  // The kills fell in every step: owed at the win, claimed, the day's claim, the spin.
  std::string states;
  for (auto& k : seen) states += k + " ";
  std::printf("left by the kills (coins+owed/day/spun): %s\n", states.c_str());
  auto any = [&](const std::string& what) { return std::find(seen.begin(), seen.end(), what) != seen.end(); };
  EXPECT_TRUE(any("0+200/0")) << states;
  EXPECT_TRUE(any("600+0/0")) << states;
  EXPECT_TRUE(any("700+0/1")) << states;
  EXPECT_TRUE(any("1200+0/1/spun")) << states;
}

}  // namespace
