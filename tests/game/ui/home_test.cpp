// The home screen's buttons: play asks the game flow to start the level, settings opens over
// the home screen, which stays open; the panels of the shop, the spin wheel and the daily
// reward are not in the build yet, and their buttons say so.
#include "screens_fixture.h"

#include "engine/core/log.h"
#include "game/ui/panel_home.h"
#include "game/ui/panel_setting.h"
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

TEST(Home, TheButtonsOfScreensNotYetBuiltSayWhatIsMissing) {
  ScreensRun run(HomeScene());
  ASSERT_TRUE(run.Loaded());
  run.Seconds(0.5);
  vd::LogCapture log;
  for (const char* button : {"Shop", "Skins", "Weapons", "Spin", "Daily"}) ASSERT_TRUE(run.Tap(button)) << button;
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "shop panel is missing"), 3);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "spin wheel panel is missing"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "daily reward panel is missing"), 1);
  EXPECT_FALSE(run.IsShown("Spin/Notify"));
  EXPECT_FALSE(run.IsShown("Daily/Notify"));
  EXPECT_EQ(run.starts, 0);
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
