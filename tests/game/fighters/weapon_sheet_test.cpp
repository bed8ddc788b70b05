// The 32 weapon sets in a fighter's hands, drawn by the engine's renderer side by side: a
// contact sheet kept as <test tmp>/weapon_contact_sheet.png to look at. Every set must look
// different from every other. Only where a display is available (xvfb-run); skipped otherwise
// and in the sanitizer build.
#include "fixtures/drawing_window.h"
#include "fixtures/engine_fixture.h"

#include "contentgen/humanoid.h"
#include "contentgen/pose_assets.h"
#include "contentgen/posing.h"
#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_label.h"
#include "engine/render/texture.h"
#include "engine/scene/world.h"
#include "game/data/types.h"
#include "game/fighters/character.h"
#include "game/tools/developer_level.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

// Eight columns by four rows give 32 tiles. Set i goes to column i % 8 and row i / 8, so a 33rd
// set would start a row below the floor of the sheet, at y = -2.9.
constexpr int kColumns = 8, kRows = 4;
constexpr float kSpacingX = 2.5f, kSpacingY = 2.9f;

// Holds the skin's bones in a pose, its animator off.
void Pose(game::CharacterSkin& skin, const contentgen::RigPose& pose) {
  const contentgen::Rig& rig = contentgen::HumanoidRig();
  if (skin.Animator()) skin.Animator()->SetEnabled(false);
  for (size_t b = 0; b < rig.bones.size(); ++b) {
    // The pose's arrays run parallel to the rig's bones, so b indexes both, and the skin's own
    // bone is found by name at any depth. A missing bone fails the test but returns from this
    // helper only; the caller goes on.
    vd::Transform* bone = skin.GetTransform().FindDeep(rig.bones[b].name);
    ASSERT_TRUE(bone) << rig.bones[b].name;
    bone->SetLocalPositionAndRotation(pose.position[b], pose.rotation[b]);
  }
}

TEST(WeaponSheet, EverySetDrawsDifferentlyInAFightersHands) {
  std::string error;
  vd::WindowOptions options;
  options.width = 1800;
  options.height = 1000;
  auto window = fixtures::OpenDrawingWindow(options, error);
  if (!window) GTEST_SKIP() << error;

  fixtures::TempDir data("weaponsheet");
  const char* tmp = std::getenv("VD_TEST_TMP");
  // An unset and an empty variable are treated alike: both fall back to the system's temporary
  // directory.
  const std::filesystem::path file =
      std::filesystem::path(tmp && *tmp ? tmp : std::filesystem::temp_directory_path().string()) /
      "weapon_contact_sheet.png";
  // Declared outside the engine's block because the rectangles are computed while the camera
  // exists and used after the engine has shut down.
  std::vector<vd::Rect> rects;
  vd::EngineConfig config;
  config.dataDir = data.Path();
  config.headless = false;
  // The engine takes the size the window really has, so that projected points and pixels of the
  // screenshot share one scale.
  config.screenWidth = window->Width();
  config.screenHeight = window->Height();
  config.seed = 3;
  {
    vd::Engine engine(config);
    fixtures::DrawOnlyScreenshots(engine);
    auto* cam = vd::CreateObject("Camera");
    // The sheet reaches from the floors at y = 0 to the top labels at 3 * 2.9 + 2.25 = 10.95, so a
    // camera at 5.45 looks at its middle.
    cam->GetTransform().SetPosition({0.4f, 5.45f, -17.5f});
    cam->AddComponent<vd::Camera>()->SetFieldOfView(40);
    cam->GetComponent<vd::Camera>()->SetClearColor({0.82f, 0.85f, 0.9f, 1});
    auto* sun = vd::CreateObject("Sun");
    sun->GetTransform().SetEulerAngles({40, 25, 0});
    sun->AddComponent<vd::DirectionalLight>();
    vd::CreateObject("Level")->AddComponent<game::DeveloperLevel>()->SetLevelBonus(false);
    auto* prefab = engine.Assets().Load<vd::Prefab>("prefabs/FighterSkins/Blue.json");
    ASSERT_TRUE(prefab);
    // An authored enemy pose with both hands held out at the enemy: every weapon in the open,
    // its hands turned the way the duel's poses turn them.
    const auto pose = contentgen::ReadPoseFile(
        contentgen::HumanoidRig(), (vd::EngineConfig::DefaultContentDirs()[0] / "assets/poses/Aim.json").string());
    ASSERT_TRUE(pose);
    // The order of this list is the order of the tiles. The failure message at the end turns a
    // tile index back into a set by a cast, which relies on the enum running from 0 in the same
    // order.
    const auto sets = vd::EnumValues<game::TypeWeapon>();
    std::vector<vd::Vec3> places;
    for (size_t i = 0; i < sets.size(); ++i) {
      const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
      // Columns are centred on x = 0 and the first row is the highest: set 0 stands at (-8.75,
      // 8.7), set 31 at (8.75, 0).
      const vd::Vec3 at((col - (kColumns - 1) * 0.5f) * kSpacingX, (kRows - 1 - row) * kSpacingY, 0);
      places.push_back(at);
      vd::SceneObject* root = vd::CreateObject("Fighter");
      root->GetTransform().SetPositionAndRotation(at, vd::math::FromEuler({0, 120, 0}));
      vd::SceneObject* wrap = vd::Instantiate(*prefab, &root->GetTransform());
      ASSERT_TRUE(wrap && wrap->GetTransform().ChildCount() == 1);
      wrap->GetTransform().Child(0)->GetObject().SetActive(true);
      auto* fighter = root->AddComponent<game::Character>();
      auto* skin = root->GetComponentInChildren<game::CharacterSkin>();
      ASSERT_TRUE(skin && skin->CharacterWeapon());
      Pose(*skin, *pose);
      skin->CharacterWeapon()->Select(fighter, sets[i]);
      auto* label = vd::CreateObject("Label");
      // The name hangs above the sampled box, which ends at 2.1. Inside it, the lettering would
      // make every tile differ even when the weapons look the same.
      label->GetTransform().SetPosition(at + vd::Vec3(0, 2.25f, 0));
      auto* text = label->AddComponent<vd::TextLabel>();
      text->SetText(vd::EnumName(sets[i]));
      text->SetFontSize(0.26f);
      text->SetColor({0.12f, 0.13f, 0.16f, 1});
      auto* floor = vd::CreateObject("Floor");
      floor->GetTransform().SetPosition(at - vd::Vec3(0, 0.05f, 0));
      floor->GetTransform().SetLocalScale({1.6f, 0.1f, 1.0f});
      floor->AddComponent<vd::MeshRenderer>()->SetMesh(vd::Mesh::Builtin("Cube"));
      floor->GetComponent<vd::MeshRenderer>()->SetColor({0.55f, 0.58f, 0.62f, 1});
    }
    ASSERT_TRUE(fixtures::DrawAndCapture(*window, engine, 6, file, error)) << error;
    for (const vd::Vec3& at : places) {
      // Two opposite corners of the tile are projected. Taking the minimum and the absolute
      // difference gives a valid rectangle whichever way the screen's axes run.
      const vd::Vec3 lo = cam->GetComponent<vd::Camera>()->WorldToScreenPoint(at + vd::Vec3(-0.95f, 0.0f, 0));
      const vd::Vec3 hi = cam->GetComponent<vd::Camera>()->WorldToScreenPoint(at + vd::Vec3(0.95f, 2.1f, 0));
      rects.push_back({std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)});
    }
    engine.Shutdown();
  }

  auto shot = vd::Texture::FromPngFile(file, error);
  ASSERT_NE(shot, nullptr) << error;
  // Every fighter wears the same skin in the same stance: what differs is the weapons. A
  // signature per tile: mean colours of a 6 x 6 grid.
  ASSERT_EQ(rects.size(), 32u);
  constexpr int kGrid = 6;
  // 36 cells with three colour channels each, 108 numbers per tile.
  std::vector<std::array<float, kGrid * kGrid * 3>> signatures;
  for (const vd::Rect& r : rects) {
    std::array<float, kGrid * kGrid * 3> s{};
    for (int cy = 0; cy < kGrid; ++cy)
      for (int cx = 0; cx < kGrid; ++cx) {
        vd::Color sum{0, 0, 0, 0};
        int n = 0;
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) {
            // Samples lie at eighths of a cell, 64 in each. The last one is at (5 + 7/8) / 6 =
            // 0.979 of the width, so sampling never steps over the tile's far edge.
            const float px = r.x + r.width * (cx + x / 8.0f) / kGrid;
            const float py = r.y + r.height * (cy + y / 8.0f) / kGrid;
            const vd::Color c = shot->GetPixel(static_cast<int>(px), static_cast<int>(py));
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 0};
            ++n;
          }
        // Cells are stored row by row: cell (cx 2, cy 1) starts at (1 * 6 + 2) * 3 = 24.
        const int k = (cy * kGrid + cx) * 3;
        s[k] = sum.r / n;
        s[k + 1] = sum.g / n;
        s[k + 2] = sum.b / n;
      }
    signatures.push_back(s);
  }
  // Each pair is compared once, 496 in all.
  for (int a = 0; a < 32; ++a)
    for (int b = a + 1; b < 32; ++b) {
      float d = 0;
      for (size_t k = 0; k < signatures[a].size(); ++k) d += std::abs(signatures[a][k] - signatures[b][k]);
      // The mean difference per number must pass 0.004, or 0.432 summed over all 108. One cell
      // that differs by 0.15 in all three channels is just enough: 0.45 / 108 = 0.0042.
      EXPECT_GT(d / signatures[a].size(), 0.004f) << vd::EnumName(static_cast<game::TypeWeapon>(a)) << " and "
                                                  << vd::EnumName(static_cast<game::TypeWeapon>(b)) << " look alike";
    }
}

}  // namespace
