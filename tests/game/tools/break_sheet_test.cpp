// The burst of the largest skin drawn by the engine at 0.1, 0.3, 0.6 and 1.5 s after the
// break, side by side in one picture kept as <test tmp>/break_contact_sheet.png (or the
// system temp folder) to look at. Only where a display is available (xvfb-run); skipped
// otherwise and in the sanitizer build.
#include "fixtures/drawing_window.h"
#include "fixtures/engine_fixture.h"

#include "contentgen/image.h"
#include "engine/render/texture.h"
#include "engine/scene/world.h"
#include "game/tools/break_lab.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

TEST(BreakSheet, TheLargestSkinFallingApart) {
  std::string error;
  vd::WindowOptions options;
  options.width = 480;
  options.height = 480;
  auto window = fixtures::OpenDrawingWindow(options, error);
  if (!window) GTEST_SKIP() << error;

  fixtures::TempDir data("break-sheet");
  const char* tmp = std::getenv("VD_TEST_TMP");
  const std::filesystem::path dir(tmp && *tmp ? tmp : std::filesystem::temp_directory_path().string());
  constexpr std::array<float, 4> kTimes = {0.1f, 0.3f, 0.6f, 1.5f};
  vd::EngineConfig config;
  config.dataDir = data.Path();
  config.headless = false;
  config.screenWidth = window->Width();
  config.screenHeight = window->Height();
  config.seed = 3;
  std::vector<std::shared_ptr<vd::Texture>> shots;
  {
    vd::Engine engine(config);
    fixtures::DrawOnlyScreenshots(engine);
    ASSERT_TRUE(engine.Scenes().LoadNow("BreakLab", &error)) << error;
    auto* lab = vd::FindByType<game::BreakLab>();
    ASSERT_TRUE(lab);
    auto frame = [&] {
      window->PumpEvents(engine);
      engine.RunFrame(1.0 / 60.0);
    };
    for (int i = 0; i < 600 && !lab->IsBroken(); ++i) frame();
    ASSERT_TRUE(lab->IsBroken());
    for (size_t k = 0; k < kTimes.size(); ++k) {
      // The screenshot's frame is the one that reaches the time.
      while (lab->SecondsBroken() + 1.0f / 60.0f < kTimes[k] - 1e-4f) frame();
      const auto file = dir / ("break_" + std::to_string(k) + ".png");
      bool ok = false;
      engine.Module<vd::RenderModule>()->RequestScreenshot(file, [&](bool result, const std::string& e) {
        ok = result;
        error = e;
      });
      frame();
      ASSERT_TRUE(ok) << error;
      auto shot = vd::Texture::FromPngFile(file, error);
      ASSERT_NE(shot, nullptr) << error;
      std::filesystem::remove(file);
      shots.push_back(std::move(shot));
    }
    engine.Shutdown();
  }
  const int w = shots[0]->Width(), h = shots[0]->Height();
  contentgen::Image sheet(w * static_cast<int>(shots.size()), h);
  for (size_t k = 0; k < shots.size(); ++k)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const vd::Color c = shots[k]->GetPixel(x, h - 1 - y);
        auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        sheet.At(static_cast<int>(k) * w + x, y) = {byte(c.r), byte(c.g), byte(c.b), 255};
      }
  EXPECT_TRUE(contentgen::WritePng(sheet, (dir / "break_contact_sheet.png").string()));
}

}  // namespace
