// The home screen's buttons: play asks the game flow to start the level; settings, the shop on
// each of its tabs, the spin wheel and the daily reward open over the home screen, which stays
// open. Its two dots tell of a free spin and of a reward offered already and left.
#include "screens_fixture.h"

#include "engine/core/log.h"
#include "game/ui/panel_home.h"
#include "engine/app/engine.h"
#include "engine/store/preferences.h"
#include "game/core/static.h"
#include "game/data/date_text.h"
#include "game/ui/panel_spin.h"
#include "game/ui/panel_daily_reward.h"
#include "game/ui/panel_setting.h"
#include "game/ui/panel_shop.h"
#include "game/ui/timed_buttons.h"
#include "game/ui/ui_level_progress.h"

#include "engine/asset/asset_store.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"

#include <gtest/gtest.h>

namespace screenstest {
namespace {

ScreensOptions HomeScene() {
  ScreensOptions o;
  o.canvasObjects = {Instance("home", "prefabs/panels/PanelHome.json"),
                     Instance("settings", "prefabs/panels/PanelSetting.json", R"("active": false)")};
  return o;
}

TEST(Home, PlayStartsTheLevelAndSettingsOpenOverTheHomeScreen) {
  ScreensRun run(HomeScene());
  ASSERT_TRUE(run.Loaded());
  run.Seconds(0.5);
  ASSERT_TRUE(run.IsShown("PanelHome")) << "open when its scene loads";
  ASSERT_TRUE(run.Tap("Settings"));
  run.Seconds(0.6);
  EXPECT_TRUE(run.IsShown("PanelSetting"));
  EXPECT_TRUE(run.IsShown("PanelHome"));
  ASSERT_TRUE(run.Tap("Close"));
  run.Seconds(0.5);
  EXPECT_FALSE(run.IsShown("PanelSetting"));
  ASSERT_TRUE(run.Tap("Play"));
  EXPECT_EQ(run.starts, 1);
  EXPECT_TRUE(run.IsShown("PanelHome")) << "the level controller closes it as the level starts";
}

// The home screen with the screens its buttons open, as in the gameplay scene.
ScreensOptions FullHomeScene() {
  ScreensOptions o;
  o.canvasObjects = {
      Instance("home", "prefabs/panels/PanelHome.json",
               R"("overrides": {"panel": {"components": {"PanelHome": {"_btnClockCountSpin": "spin/freeSpin"}}}})"),
      Instance("shop", "prefabs/panels/PanelShop.json", R"("active": false)"),
      Instance("spin", "prefabs/panels/PanelSpin.json", R"("active": false)"),
      Instance("daily", "prefabs/panels/PanelDailyReward.json", R"("active": false)")};
  return o;
}

TEST(Home, TheShopButtonsOpenTheirTabsAndSpinAndDailyTheirScreensOverTheHomeScreen) {
  ScreensRun run(FullHomeScene());
  ASSERT_TRUE(run.Loaded());
  run.Seconds(0.5);
  struct Case {
    const char* button;
    const char* screen;
    const char* tab;  // the one tab of the shop that is open, if the shop
  };
  const Case cases[] = {{"Shop", "PanelShop", "TabCoin"},
                        {"Skins", "PanelShop", "TabSkin"},
                        {"Weapons", "PanelShop", "TabWeapon"},
                        {"Spin", "PanelSpin", nullptr},
                        {"Daily", "PanelDailyReward", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(run.Tap(c.button));
    run.Seconds(0.6);
    EXPECT_TRUE(run.IsShown(c.screen));
    EXPECT_TRUE(run.IsShown("PanelHome")) << "the home screen stays open under it";
    if (c.tab) {
      for (const char* tab : {"TabCoin", "TabSkin", "TabWeapon"}) {
        EXPECT_EQ(run.IsShown(std::string("PanelShop/") + tab), std::string(tab) == c.tab) << tab;
      }
    }
    run.UI().Hide<game::PanelShop>();
    run.UI().Hide<game::PanelSpin>();
    run.UI().Hide<game::PanelDailyReward>();
    run.Seconds(0.8);
    ASSERT_FALSE(run.IsShown(c.screen));
  }
  EXPECT_EQ(run.starts, 0);
}

TEST(Home, TheDotsTellOfAFreeSpinAndOfARewardOfferedAndLeft) {
  struct Case {
    const char* name;
    bool spinUsedAnHourAgo;
    bool claimedToday;
    bool offeredThisRun;
    bool spinDot, dailyDot;
  };
  const Case cases[] = {
      {"a fresh player, the reward not offered yet", false, false, false, true, false},
      {"the reward offered and left", false, false, true, true, true},
      {"the reward claimed today", false, true, true, true, false},
      {"the free spin used an hour ago", true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreensOptions o = FullHomeScene();
    const vd::DateTime now = o.now;
    o.before = [&](game::DataManager&) {
      game::Static::IsCheckDailyReward = c.offeredThisRun;
      vd::Preferences& prefs = vd::Engine::Current().Prefs();
      if (c.claimedToday) prefs.SetString(game::PanelDailyReward::kKeyClaimDay, game::DateText::Format(now));
      if (c.spinUsedAnHourAgo) {
        // Three hours of the four-hour cooldown left.
        prefs.SetString("ButtonClockCountFreeSpin", game::DateText::Format(now.AddSeconds(3 * 3600)));
      }
    };
    ScreensRun run(o);
    ASSERT_TRUE(run.Loaded());
    run.Frames(2);
    EXPECT_EQ(run.IsShown("PanelHome/Spin/Notify"), c.spinDot);
    EXPECT_EQ(run.IsShown("PanelHome/Daily/Notify"), c.dailyDot);
  }
  game::Static::IsCheckDailyReward = false;
}

// The home screen of a new scene after a level was won: its boards read the saved level and
// coins (the level after the one won, its dot the current one).
TEST(Home, TheBoardsShowTheLevelAndTheCoinsAsSaved) {
  ScreensOptions o = HomeScene();
  o.before = [](game::DataManager& d) {
    d.SaveData().Level = 3;
    d.COIN(12500);
  };
  ScreensRun run(o);
  ASSERT_TRUE(run.Loaded());
  EXPECT_EQ(run.TextOf("PanelHome/LevelBoard"), "Level 4");
  EXPECT_EQ(run.TextOf("PanelHome/MoneyBoard"), "12,500");
  vd::SceneObject* row = run.Find("PanelHome/LevelProgress/Row");
  ASSERT_NE(row, nullptr);
  auto* progress = row->GetComponent<game::UILevelProgress>();
  ASSERT_NE(progress, nullptr);
  auto* current = run.GetEngine().Assets().Load<vd::Sprite>("sprites/ui/dot_current.json");
  auto* passed = run.GetEngine().Assets().Load<vd::Sprite>("sprites/ui/dot_passed.json");
  EXPECT_EQ(progress->Dot(3)->GetSprite(), current);
  EXPECT_EQ(progress->Dot(2)->GetSprite(), passed);
}

}  // namespace
}  // namespace screenstest
