// Pictures of the pose screen, drawn in a window (run the tests under Xvfb; runs without a
// display skip): the view the player poses in at the start of each stage, with one hand's
// weapon and the first duel's hint, both hands' weapons, a bow, two guns and the largest skin,
// a held ring and the pose it made, a wave of a jump path, and the bonus level's start. Kept in
// <build>/test-tmp/shots/pose with a contact sheet, for people to look at; each must be free
// of missing sprites.
#include "fixtures/drawing_window.h"
#include "fixtures/game_flow.h"

#include "engine/asset/asset_store.h"
#include "engine/input/input.h"
#include "engine/render/contact_sheet.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/serial/codec.h"
#include "game/tools/panel_shots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using fixtures::GameFlowSession;
using game::TypeSkin;
using game::TypeWeapon;

class PoseShots : public ::testing::Test {
 protected:
  void SetUp() override {
    window = fixtures::OpenDrawingWindow(vd::WindowOptions{}, whyNot);
    if (!window) GTEST_SKIP() << whyNot;
    dir = fixtures::ShotsDir(shots.Path(), "pose");
  }
  // A session at the start of a level's wave, up to the weapon offer.
  std::unique_ptr<GameFlowSession> ToTheOffer(int level, int wave, TypeWeapon weapon, TypeSkin skin = TypeSkin::Blue) {
    auto data = std::make_unique<fixtures::TempDir>("pose-shots");
    fixtures::SeedProgress(data->Path(), [&](game::SaveData& d) {
      d.Level = level;
      d.Wave = wave;
      d.WeaponSelected = weapon;
      d.DataWeapons.push_back(weapon);
      d.SkinSelected = skin;
      d.DataSkins.push_back(skin);
    });
    fixtures::SeedDailyRewardClaimedToday(data->Path());
    auto s = std::make_unique<GameFlowSession>(data->Path(), 7, window.get());
    folders.push_back(std::move(data));
    s->Start();
    EXPECT_TRUE(s->FastForwardUntil([&] { return s->gameReady > 0; }));
    // Past the first level the wave waits on the home screen.
    if (s->IsShown("Play")) {
      EXPECT_TRUE(s->Tap("Play"));
    }
    EXPECT_TRUE(s->FastForwardUntil([&] { return s->IsShown("WeaponRow"); }, 0.05));
    s->Frames(30);
    return s;
  }
  // The pose screen of a wave: its weapon taken, the handles settled on the fighter.
  void ShootThePose(int level, int wave, TypeWeapon weapon, const std::string& name, TypeSkin skin = TypeSkin::Blue) {
    auto s = ToTheOffer(level, wave, weapon, skin);
    ASSERT_TRUE(s->Tap("Card0"));
    s->Frames(4);
    Shoot(*s, name);
  }
  void Shoot(GameFlowSession& s, const std::string& name) {
    std::string error;
    const auto file = dir / (name + ".png");
    ASSERT_TRUE(s.Screenshot(file, error)) << name << ": " << error;
    auto t = vd::Texture::FromPngFile(file, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(game::CountMagenta(*t), 0) << name << " shows a missing sprite or font";
    if (auto path = s.GetEngine().Assets().Resolve(vd::kBoldFontPath)) font = *path;
  }
  // The sheet of every picture in the folder, this test's and those the others left.
  void TearDown() override {
    if (!window) return;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      if (e.path().extension() == ".png" && e.path().stem() != "contact_sheet") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<vd::SheetTile> all;
    for (const auto& f : files) {
      std::string error;
      if (auto t = vd::Texture::FromPngFile(f, error))
        all.push_back({f.stem().string(), t->Width(), t->Height(), t->Pixels()});
    }
    vd::SheetOptions sheet;
    sheet.font = font;
    std::string error;
    if (!all.empty()) {
      EXPECT_TRUE(vd::WriteContactSheet(all, sheet, dir / "contact_sheet.png", error)) << error;
    }
  }

  std::string whyNot;
  std::unique_ptr<vd::AppWindow> window;
  fixtures::TempDir shots{"shots"};
  std::vector<std::unique_ptr<fixtures::TempDir>> folders;
  std::filesystem::path dir;
  std::filesystem::path font;
};

// The first duel: the offer over the fighter, the pose screen with the hint at the sword hand
// and half way through its drag, the sword hand held high, and the pose it left.
TEST_F(PoseShots, TheFirstDuelFromTheOfferToAPose) {
  auto s = ToTheOffer(0, 0, TypeWeapon::Sword);
  Shoot(*s, "1a_offer");
  ASSERT_TRUE(s->Tap("Card0"));
  s->Frames(2);
  Shoot(*s, "1b_summer_sword_hint");
  s->Frames(36);
  Shoot(*s, "1c_summer_sword_hint_drag");
  vd::Vec2 hand;
  ASSERT_TRUE(s->HandleOnScreen("HandR", hand));
  vd::Input& in = s->GetEngine().GetInput();
  in.PointerDown(0, hand);
  s->Frame();
  const vd::Vec2 to = hand + vd::Vec2(60, 60);
  for (int i = 1; i <= 12; ++i) {
    in.PointerMove(0, hand + (to - hand) * (static_cast<float>(i) / 12));
    s->Frame();
  }
  s->Frames(20);
  Shoot(*s, "1d_summer_sword_held");
  in.PointerUp(0, to);
  s->Frame();
  s->Frames(30);
  Shoot(*s, "1e_summer_sword_posed");
}

// Each stage's first wave with another kind of weapon, the largest skin, and a jump path.
TEST_F(PoseShots, TheWinterStageWithAWeaponInEachHand) {
  ShootThePose(5, 0, TypeWeapon::Sword_Pair, "2_winter_both_hands");
}
TEST_F(PoseShots, TheDesertWithABow) { ShootThePose(10, 0, TypeWeapon::Bow, "3_desert_bow"); }
TEST_F(PoseShots, TheSummerStageWithTwoGuns) { ShootThePose(1, 0, TypeWeapon::Double_Gun, "4_summer_two_guns"); }
TEST_F(PoseShots, TheLargestSkinWithRevolvers) {
  ShootThePose(11, 0, TypeWeapon::Revolvers, "5_desert_samurai_revolvers", TypeSkin::Samurai);
}
TEST_F(PoseShots, AJumpPathWave) { ShootThePose(7, 2, TypeWeapon::Axe_Shield, "6_winter_jump_path"); }

// The bonus level: the player's view after the stage's overview, the gauge over it.
TEST_F(PoseShots, TheBonusLevelsStart) {
  auto data = std::make_unique<fixtures::TempDir>("pose-shots");
  fixtures::SeedProgress(data->Path(), [](game::SaveData& d) { d.Level = 4; });
  fixtures::SeedDailyRewardClaimedToday(data->Path());
  GameFlowSession s(data->Path(), 7, window.get());
  s.Start();
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.gameReady > 0; }));
  ASSERT_TRUE(s.Tap("Play"));
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.IsShown("PowerGauge"); }, 0.05));
  s.Frames(30);
  Shoot(s, "7_bonus_start");
  folders.push_back(std::move(data));
}

}  // namespace
