// What the gameplay scene's day scripts (tests/game/tools/scripts/gameplay_day*.jsonl), played
// through the game by ctest with --now, leave in the data folder: the reward of each day, the
// weapon bought for 1,000 coins, the skin won for an advertisement and the spin's prize, each
// owned and paid once. Skipped unless ctest names the folder (VD_GAMEPLAY_SCRIPT_DIR); a save
// or preferences file missing from that folder fails.
#include "fixtures/game_flow.h"
#include "fixtures/run_output.h"

#include "engine/store/preferences.h"
#include "game/data/data_manager.h"
#include "game/data/save_data.h"
#include "game/ui/panel_daily_reward.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The day's run folder, with the save and the preferences it left; not named when the test
// runs on its own.
fixtures::RunOutput DayRun() {
  fixtures::RunOutput save =
      fixtures::ReadRunOutput("VD_GAMEPLAY_SCRIPT_DIR", std::string("saves/") + game::DataManager::KEYDATA + ".save");
  if (!save.Ok()) return save;
  fixtures::RunOutput prefs = fixtures::ReadRunOutput("VD_GAMEPLAY_SCRIPT_DIR", "prefs.json");
  return prefs.Ok() ? save : prefs;
}

struct Stored {
  game::SaveData progress;
  int rewardDay = 0;
  std::string claimDay, freeSpinUntil;
};

Stored Read(const std::filesystem::path& dir) {
  Stored out;
  out.progress = fixtures::StoredProgress(dir);
  fixtures::SeedPreferences(dir, [&](vd::Preferences& prefs) {
    out.rewardDay = prefs.GetInt(game::PanelDailyReward::kKeyRewardDay);
    out.claimDay = prefs.GetString(game::PanelDailyReward::kKeyClaimDay);
    out.freeSpinUntil = prefs.GetString("ButtonClockCountFreeSpin");
  });
  return out;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Day one from 1,000 coins at level index 1: +100 (day 1), -1,000 (a weapon), a skin for an
// advertisement, a free spin that pays coins, a skin or a weapon.
TEST(GameplayScripts, TheFirstDayOwnsAndPaysEachPrizeOnce) {
  const auto run = DayRun();
  if (!run.named) GTEST_SKIP() << "run by ctest after game.gameplay_script_day1";
  ASSERT_TRUE(run.Ok()) << run.problem;
  const Stored s = Read(run.path.parent_path().parent_path());
  const game::SaveData& p = s.progress;
  EXPECT_EQ(p.Level, 1);
  ASSERT_GE(p.DataWeapons.size(), 2u) << "the weapon bought";
  ASSERT_GE(p.DataSkins.size(), 2u) << "the skin won";
  const bool spinSkin = p.DataSkins.size() == 3, spinWeapon = p.DataWeapons.size() == 3;
  ASSERT_LE(p.DataSkins.size(), 3u);
  ASSERT_LE(p.DataWeapons.size(), 3u);
  EXPECT_FALSE(spinSkin && spinWeapon) << "one prize a spin";
  if (spinSkin || spinWeapon) {
    EXPECT_EQ(p.Coin, 100);
  } else {
    EXPECT_GT(p.Coin, 100) << "the spin paid coins";
  }
  EXPECT_EQ(p.SkinSelected, p.DataSkins[1]) << "the skin won for the advertisement is worn";
  EXPECT_NE(std::find(p.DataWeapons.begin() + 1, p.DataWeapons.end(), p.WeaponSelected), p.DataWeapons.end());
  EXPECT_EQ(s.rewardDay, 1);
  EXPECT_TRUE(StartsWith(s.claimDay, "2024-05-01 12:")) << s.claimDay;
  EXPECT_TRUE(StartsWith(s.freeSpinUntil, "2024-05-01 16:")) << s.freeSpinUntil;
}

// Day two on the same folder: only the second day's 200 coins change.
TEST(GameplayScripts, TheNextDayPaysTheSecondRewardAndNothingElse) {
  const auto run = DayRun();
  if (!run.named) GTEST_SKIP() << "run by ctest after game.gameplay_script_day2";
  ASSERT_TRUE(run.Ok()) << run.problem;
  const auto kept = fixtures::ReadRunOutput("VD_GAMEPLAY_SCRIPT_DIR", "day1.save");
  ASSERT_TRUE(kept.Ok()) << "the first day's save, copied by ctest: " << kept.problem;
  game::SaveData day1;
  std::string error;
  ASSERT_TRUE(game::SaveData::FromJson(nlohmann::json::parse(kept.text), day1, error)) << error;
  const Stored s = Read(run.path.parent_path().parent_path());
  const game::SaveData& p = s.progress;
  EXPECT_EQ(p.Coin, day1.Coin + 200);
  EXPECT_EQ(p.DataSkins, day1.DataSkins);
  EXPECT_EQ(p.DataWeapons, day1.DataWeapons);
  EXPECT_EQ(p.SkinSelected, day1.SkinSelected);
  EXPECT_EQ(p.WeaponSelected, day1.WeaponSelected);
  EXPECT_EQ(s.rewardDay, 2);
  EXPECT_TRUE(StartsWith(s.claimDay, "2024-05-02 12:")) << s.claimDay;
}

}  // namespace
