// The 14 skins drawn by the engine's renderer side by side, one screenshot: a contact sheet
// kept as <test tmp>/skin_contact_sheet.png (or the system temp folder) to look at. Every
// skin must look different from every other. Only where a display is available (xvfb-run);
// skipped otherwise and in the sanitizer build.
#include "fixtures/drawing_window.h"
#include "fixtures/engine_fixture.h"

#include "engine/app/engine.h"
#include "engine/app/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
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

// Five columns by three rows give 15 cells, so with 14 skins the last cell stays empty.
constexpr int kColumns = 5, kRows = 3;
constexpr float kSpacingX = 1.5f, kSpacingY = 3.0f;

TEST(SkinSheet, EverySkinDrawsDifferently) {
  std::string error;
  vd::WindowOptions options;
  options.width = 1000;
  options.height = 900;
  auto window = fixtures::OpenDrawingWindow(options, error);
  if (!window) GTEST_SKIP() << error;

  fixtures::TempDir data("sheet");
  const char* tmp = std::getenv("VD_TEST_TMP");
  // An unset and an empty VD_TEST_TMP both fall back to the system temp folder.
  const std::filesystem::path file =
      std::filesystem::path(tmp && *tmp ? tmp : std::filesystem::temp_directory_path().string()) /
      "skin_contact_sheet.png";
  // Kept outside the block because the pixels are read after the engine has shut down, when the
  // camera can no longer project anything.
  std::vector<vd::Rect> rects;
  vd::EngineConfig config;
  config.dataDir = data.Path();
  config.headless = false;
  config.screenWidth = window->Width();
  config.screenHeight = window->Height();
  config.seed = 3;
  {
    vd::Engine engine(config);
    auto* render = engine.Module<vd::RenderModule>();
    ASSERT_TRUE(render && render->HasGpu());
    fixtures::DrawOnlyScreenshots(engine);
    auto* cam = vd::CreateObject("Camera");
    cam->GetTransform().SetPosition({0, 4.2f, -13.5f});
    cam->GetTransform().SetEulerAngles({0, 0, 0});
    cam->AddComponent<vd::Camera>()->SetFieldOfView(40);
    cam->GetComponent<vd::Camera>()->SetClearColor({0.82f, 0.85f, 0.9f, 1});
    auto* sun = vd::CreateObject("Sun");
    sun->GetTransform().SetEulerAngles({40, 25, 0});
    sun->AddComponent<vd::DirectionalLight>();
    vd::CreateObject("Level")->AddComponent<game::DeveloperLevel>();
    auto* prefab = engine.Assets().Load<vd::Prefab>("prefabs/Fighter.json");
    ASSERT_TRUE(prefab);
    // One fighter, shown in each skin in turn would need 14 frames; 14 fighters need one.
    const auto skins = vd::EnumValues<game::TypeSkin>();
    std::vector<vd::Vec3> places;
    for (size_t i = 0; i < skins.size(); ++i) {
      // Skins fill the grid from the top row down. Skin 7 gets column 2 and row 1, so x = (2 - 2)
      // * 1.5 = 0 and y = (3 - 1 - 1) * 3 = 3; skin 13 ends at x = 1.5, y = 0.
      const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
      const vd::Vec3 at((col - (kColumns - 1) * 0.5f) * kSpacingX, (kRows - 1 - row) * kSpacingY, 0);
      places.push_back(at);
      vd::SceneObject* fighter = vd::Instantiate(*prefab, at, vd::math::FromEuler({0, 200, 0}));
      ASSERT_TRUE(fighter);
      fighter->GetComponent<game::SkinController>()->Init(skins[i]);
      fighter->AddComponent<game::Character>();
      auto* floor = vd::CreateObject("Floor");
      // Lowered by half of its 0.1 height, so the top of a cube of side 1 lies level with the
      // fighter's own position.
      floor->GetTransform().SetPosition(at - vd::Vec3(0, 0.05f, 0));
      floor->GetTransform().SetLocalScale({1.3f, 0.1f, 1.0f});
      floor->AddComponent<vd::MeshRenderer>()->SetMesh(vd::Mesh::Builtin("Cube"));
      floor->GetComponent<vd::MeshRenderer>()->SetColor({0.55f, 0.58f, 0.62f, 1});
      fighter->GetComponent<game::SkinController>()->SetName(vd::EnumName(skins[i]));
    }
    ASSERT_TRUE(fixtures::DrawAndCapture(*window, engine, 40, file, error)) << error;
    // Where each fighter's body is on the screen (pixels from the lower left).
    for (const vd::Vec3& at : places) {
      // Two opposite corners of a box 0.7 wide and 1.6 high, which starts 0.15 above the fighter's
      // position and so above the floor slab.
      const vd::Vec3 lo = cam->GetComponent<vd::Camera>()->WorldToScreenPoint(at + vd::Vec3(-0.35f, 0.15f, 0));
      const vd::Vec3 hi = cam->GetComponent<vd::Camera>()->WorldToScreenPoint(at + vd::Vec3(0.35f, 1.75f, 0));
      // The minimum and the absolute difference give a rectangle of positive size even if the
      // projection swaps the corners.
      rects.push_back({std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)});
    }
    engine.Shutdown();
  }

  auto shot = vd::Texture::FromPngFile(file, error);
  ASSERT_NE(shot, nullptr) << error;
  // A signature per fighter: mean colours of a 4 x 6 grid over its body on the screen.
  ASSERT_EQ(rects.size(), 14u);
  std::vector<std::array<float, 72>> signatures;
  for (const vd::Rect& r : rects) {
    std::array<float, 72> s{};
    for (int cy = 0; cy < 6; ++cy)
      for (int cx = 0; cx < 4; ++cx) {
        vd::Color sum{0, 0, 0, 0};
        int n = 0;
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) {
            // Samples start on one edge of the cell and stop an eighth short of the other, so
            // neighbouring cells share no sample points. With cx = 1 and x = 4 the sample lies at
            // (1 + 0.5) / 4 = 0.375 of the width.
            const float px = r.x + r.width * (cx + x / 8.0f) / 4;
            const float py = r.y + r.height * (cy + y / 8.0f) / 6;
            const vd::Color c = shot->GetPixel(static_cast<int>(px), static_cast<int>(py));
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 0};
            ++n;
          }
        // The cell at cx = 1, cy = 2 starts at (2 * 4 + 1) * 3 = 27; the last cell fills 69 to 71,
        // the end of the array.
        const int k = (cy * 4 + cx) * 3;
        s[k] = sum.r / n;
        s[k + 1] = sum.g / n;
        s[k + 2] = sum.b / n;
      }
    signatures.push_back(s);
  }
  // Compares each of the 91 pairs once. The message casts the loop index to a skin, so it names
  // the right pair as long as the enum runs from 0 to 13 in the order EnumValues gives.
  for (int a = 0; a < 14; ++a)
    for (int b = a + 1; b < 14; ++b) {
      float d = 0;
      for (size_t k = 0; k < 72; ++k) d += std::abs(signatures[a][k] - signatures[b][k]);
      // The mean difference per channel must exceed 0.02, a total above 1.44 over the 72 numbers.
      EXPECT_GT(d / 72, 0.02f) << vd::EnumName(static_cast<game::TypeSkin>(a)) << " and "
                               << vd::EnumName(static_cast<game::TypeSkin>(b)) << " look alike";
    }
}

}  // namespace
