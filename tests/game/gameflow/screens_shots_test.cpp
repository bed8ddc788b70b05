// Pictures of the screens between duels in the whole game, drawn in a window (run the tests
// under Xvfb; runs without a display skip): the home screen over the stage and its fighters,
// the settings over it, the day's reward over it, a won wave with its coins in flight, the
// game-over screen, a won level with its milestones and the rating prompt after it, the best
// deal over the weapon stand, and the bonus result. Kept
// in <build>/test-tmp/shots/screens with a contact sheet, for people to look at; each must be
// free of missing sprites.
#include "fixtures/drawing_window.h"
#include "fixtures/game_flow.h"

#include "engine/asset/asset_store.h"
#include "engine/render/contact_sheet.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "game/data/data_manager.h"
#include "game/fighters/enemy_controller.h"
#include "game/fighters/player_controller.h"
#include "game/gameflow/game_play_controller.h"
#include "game/gameflow/game_play_manager.h"
#include "game/tools/panel_shots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using fixtures::GameFlowSession;
using game::TypeStateGame;

class ScreensShots : public ::testing::Test {
 protected:
  void SetUp() override {
    window = fixtures::OpenDrawingWindow(vd::WindowOptions{}, whyNot);
    if (!window) GTEST_SKIP() << whyNot;
    dir = fixtures::ShotsDir(shots.Path(), "screens");
  }
  std::unique_ptr<GameFlowSession> Session(const std::function<void(game::SaveData&)>& seed, bool dailyClaimed = true) {
    auto data = std::make_unique<fixtures::TempDir>("screens-shots");
    fixtures::SeedProgress(data->Path(), seed);
    if (dailyClaimed) fixtures::SeedDailyRewardClaimedToday(data->Path());
    auto s = std::make_unique<GameFlowSession>(data->Path(), 7, window.get());
    folders.push_back(std::move(data));
    s->Start();
    EXPECT_TRUE(s->FastForwardUntil([&] { return s->gameReady > 0; }));
    return s;
  }
  void Shoot(GameFlowSession& s, const std::string& name) {
    std::string error;
    const auto file = dir / (name + ".png");
    ASSERT_TRUE(s.Screenshot(file, error)) << name << ": " << error;
    auto t = vd::Texture::FromPngFile(file, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(game::CountMagenta(*t), 0) << name << " shows a missing sprite or font";
    tiles.push_back({name, t->Width(), t->Height(), t->Pixels()});
    if (auto path = s.GetEngine().Assets().Resolve(vd::kBoldFontPath)) font = *path;
  }
  // The offer, the first card, the push, the clash; then the enemy (or the player) breaks.
  void Duel(GameFlowSession& s, bool win) {
    ASSERT_TRUE(s.FastForwardUntil([&] { return s.IsShown("WeaponRow"); }, 0.05));
    s.Frames(2);
    ASSERT_TRUE(s.Tap("Card0"));
    ASSERT_TRUE(s.Tap("Push"));
    ASSERT_TRUE(s.FastForwardUntil([&] { return s.fights > 0; }, 0.05));
    auto* level = game::GamePlayController::I();
    if (win) {
      level->Enemy()->TakeDamage();
    } else {
      level->Player()->TakeDamage();
    }
  }
  // Until the object shows and its show animations are over.
  void UntilShown(GameFlowSession& s, const std::string& name) {
    ASSERT_TRUE(s.FastForwardUntil([&] { return s.IsShown(name); }, 0.1)) << name;
    s.Frames(40);
  }

  // The sheet of every picture in the folder, this test's and those the others left.
  void TearDown() override {
    if (!window) return;
    std::vector<vd::SheetTile> all;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      if (e.path().extension() == ".png" && e.path().stem() != "contact_sheet") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      std::string error;
      if (auto t = vd::Texture::FromPngFile(f, error))
        all.push_back({f.stem().string(), t->Width(), t->Height(), t->Pixels()});
    }
    vd::SheetOptions sheet;
    std::string error;
    sheet.font = font;
    if (!all.empty()) {
      EXPECT_TRUE(vd::WriteContactSheet(all, sheet, dir / "contact_sheet.png", error)) << error;
    }
  }

  std::string whyNot;
  std::unique_ptr<vd::AppWindow> window;
  fixtures::TempDir shots{"shots"};
  std::vector<std::unique_ptr<fixtures::TempDir>> folders;
  std::filesystem::path dir;
  std::vector<vd::SheetTile> tiles;
  std::filesystem::path font;
};

TEST_F(ScreensShots, HomeSettingsAndTheDaysReward) {
  {
    auto s = Session([](game::SaveData& d) {
      d.Level = 1;
      d.Coin = 1250;
    });
    s->Frames(40);
    Shoot(*s, "1_home");
    ASSERT_TRUE(s->Tap("Settings"));
    s->Frames(40);
    Shoot(*s, "2_settings");
    ASSERT_TRUE(s->Tap("PanelSetting/Close"));
  }
  {
    auto s = Session([](game::SaveData& d) { d.Level = 2; }, false);
    UntilShown(*s, "PanelDailyReward/Close");
    Shoot(*s, "2b_daily_reward");
  }
}

// The meta screens as the gameplay scene opens them, over the banner strip.
TEST_F(ScreensShots, TheSpinWheelAndTheShopOverTheBanner) {
  auto s = Session([](game::SaveData& d) {
    d.Level = 1;
    d.Coin = 2500;
  });
  ASSERT_TRUE(s->Tap("PanelHome/Spin"));
  UntilShown(*s, "PanelSpin/Close");
  Shoot(*s, "2c_spin");
  ASSERT_TRUE(s->Tap("PanelSpin/Close"));
  s->Frames(40);
  for (const char* tab : {"Weapons", "Skins"}) {
    ASSERT_TRUE(s->Tap(std::string("PanelHome/") + tab));
    UntilShown(*s, "PanelShop/Back");
    Shoot(*s, std::string("2d_shop_") + tab);
    if (std::string(tab) == "Weapons") {
      // A locked cell rocks on a tap.
      ASSERT_TRUE(s->Tap("Wcell2"));
      s->Frames(3);
      Shoot(*s, "2e_shop_lock_tapped");
      s->Frames(30);
    }
    ASSERT_TRUE(s->Tap("PanelShop/Back"));
    s->Frames(40);
  }
}

TEST_F(ScreensShots, TheResultScreensOfALevel) {
  {
    auto s = Session([](game::SaveData& d) {
      d.Level = 1;
      d.Coin = 1250;
    });
    s->Frames(20);
    ASSERT_TRUE(s->Tap("Play"));
    Duel(*s, true);
    UntilShown(*s, "PanelDoneWave/NoThanks");
    Shoot(*s, "3_wave_won");
    ASSERT_TRUE(s->Tap("PanelDoneWave/NoThanks"));
    s->Frames(36);
    Shoot(*s, "3b_coins_on_their_way");
    ASSERT_TRUE(s->FastForwardUntil([&] { return s->gameReady >= 2; }, 0.05));
    Duel(*s, false);
    UntilShown(*s, "PanelGameOver/Again");
    Shoot(*s, "4_game_over");
    ASSERT_TRUE(s->Tap("PanelGameOver/Again"));
    ASSERT_TRUE(s->FastForwardUntil([&] { return s->gameReady >= 3; }, 0.05));
    Duel(*s, true);
    // The third level is next: the rating prompt stands over the win screen, and its later
    // button lets the player on to it.
    UntilShown(*s, "PanelRating/Later");
    EXPECT_TRUE(s->IsShown("PanelGameWin/NoThanks"));
    Shoot(*s, "5_level_won_rating");
    ASSERT_TRUE(s->Tap("PanelRating/Later"));
    s->Frames(30);
    EXPECT_FALSE(s->IsShown("PanelRating"));
    Shoot(*s, "5b_level_won");
  }
}

TEST_F(ScreensShots, TheBestDealAndTheBonusResult) {
  {
    auto s = Session([](game::SaveData& d) { d.Level = 5; });
    game::DataManager::I()->SaveData().Wave = game::GamePlayController::I()->WaveCount() - 1;
    ASSERT_TRUE(s->Tap("Play"));
    Duel(*s, true);
    UntilShown(*s, "PanelGameWin/NoThanks");
    ASSERT_TRUE(s->Tap("PanelGameWin/NoThanks"));
    UntilShown(*s, "PanelBestDeal/NoThanks");
    EXPECT_TRUE(s->IsShown("StandCamera")) << "the offer on the weapon stand";
    Shoot(*s, "6_best_deal");
  }
  {
    auto s = Session([](game::SaveData& d) { d.Level = 4; });
    ASSERT_TRUE(s->Tap("Play"));
    ASSERT_TRUE(s->FastForwardUntil([&] { return s->IsShown("PowerGauge"); }, 0.05));
    s->Frames(20);
    ASSERT_TRUE(s->Tap("Launch"));
    ASSERT_TRUE(s->FastForwardUntil([&] { return game::GamePlayManager::I()->StateGame != TypeStateGame::Playing; },
                                    1.0 / 30, 2000));
    ASSERT_TRUE(s->FastForwardUntil([&] { return s->IsShown("PanelGameWinBonus"); }, 0.05));
    s->RunGameSeconds(3.3);
    if (s->IsShown("PanelRating/Later")) {
      ASSERT_TRUE(s->Tap("PanelRating/Later"));
      s->Frames(30);
    }
    EXPECT_TRUE(s->IsShown("StandCamera")) << "the weapon picked up, on the stand";
    Shoot(*s, "7_bonus_result");
  }
}

}  // namespace
