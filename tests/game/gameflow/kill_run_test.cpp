// The game itself killed (SIGKILL, as a phone kills a game in the background) at instants all
// along tests/scripts/rewards_stops.jsonl (the first level won and claimed behind the
// advertisement, the day's reward claimed, a free spin), each found by a line of the run's
// trace, then started again on what the kill left (again when that start paid anything): the
// save must hold what the steps done by then paid, each once, and nothing a step not done yet
// would pay.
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

// A kill: as soon as the trace holds a line with `after` (its first), and `seconds` later.
struct Kill {
  const char* after;
  double seconds;
};
// Lines of the trace along the steps.
constexpr const char* kWon = R"("event":"activated","object":"CamWin")";
constexpr const char* kWinScreen = R"("event":"activated","object":"PanelGameWin")";
constexpr const char* kClaimShown = R"("object":"MoneyBoard","scene":"Gameplay","coins":600)";
constexpr const char* kDailyOpen = R"("event":"activated","object":"PanelDailyReward")";
constexpr const char* kDailyGone = R"("event":"deactivated","object":"PanelDailyReward")";
constexpr const char* kSpinOpen = R"("event":"activated","object":"PanelSpin")";
constexpr const char* kSpinShown = R"("object":"MoneyBoard","scene":"Gameplay","coins":1200)";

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
        {"--headless", "--frames", "3600", "--seed", "7", "--now", kNow, "--data-dir", data.string(), "--input-script",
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
  // The whole run first: what each step pays.
  const std::filesystem::path whole = dir.Path() / "whole";
  std::filesystem::create_directories(whole);
  const ProgramRun full = Play(whole, {});
  ASSERT_EQ(full.exitCode, 0) << full.output;
  const Held end = Read(whole);
  ASSERT_EQ(end.record.Level, 1);
  ASSERT_EQ(end.rewardDay, 1);
  ASSERT_NE(end.freeSpinEnd, "");
  constexpr int64_t kClaimed = 600, kDay = 100;
  const int64_t spinCoins = end.record.Coin - kClaimed - kDay;
  ASSERT_GE(spinCoins, 0) << end.record.Coin;

  // Kills in each step: at the win, on the win screen and in its advertisement, after the
  // claim's flight, over the day's reward and after its claim, at the spin and after its flight.
  // The sanitizer build, some times slower, kills once in each.
#if defined(__SANITIZE_ADDRESS__)
  const std::vector<Kill> kills = {{kWinScreen, 0.1}, {kClaimShown, 0}, {kDailyGone, 0}, {kSpinShown, 0}};
#else
  const std::vector<Kill> kills = {{kWon, 0},       {kWinScreen, 0}, {kWinScreen, 0.2}, {kClaimShown, 0},
                                   {kDailyOpen, 0}, {kDailyGone, 0}, {kSpinOpen, 0},    {kSpinShown, 0}};
#endif
  std::vector<std::string> seen;
  for (const Kill& kill : kills) {
    SCOPED_TRACE(std::string("killed ") + std::to_string(kill.seconds) + " s after " + kill.after);
    const std::filesystem::path data = dir.Path() / ("kill-" + std::to_string(seen.size()));
    std::filesystem::create_directories(data);
    TraceSoFar trace{data / "run.trace"};
    double at = -1;
    const ProgramRun run = Play(data, [&](double t) {
      if (at < 0 && trace.Has(kill.after)) at = t;
      return at >= 0 && t >= at + kill.seconds;
    });
    EXPECT_EQ(run.exitCode, -1) << "killed before the run ended";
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
