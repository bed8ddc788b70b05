// Drawing for real: only where a display is available (run under xvfb-run with Mesa's
// software renderer); skipped otherwise, and in the sanitizer build, where the leak checker
// reports the display libraries' and Mesa's own allocations.
#include "fixtures/drawing_window.h"
#include "fixtures/engine_fixture.h"
#include "render_probes.h"

#include "engine/app/engine.h"
#include "engine/app/window.h"
#include "engine/render/render_module.h"
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Compares the three colour channels one by one and ignores alpha; a single channel off by the
// tolerance or more is enough to fail.
bool Near(const vd::Color& c, float r, float g, float b, float tolerance = 0.12f) {
  return std::abs(c.r - r) < tolerance && std::abs(c.g - g) < tolerance && std::abs(c.b - b) < tolerance;
}

// Draws the scene into a real window, saves a frame as a PNG, and then judges only the pixels read
// back from that file.
TEST(Screenshot, TheSampleSceneDrawsCubesPanelAndButton) {
  std::string error;
  auto window = fixtures::OpenDrawingWindow(vd::WindowOptions{}, error);
  if (!window) GTEST_SKIP() << error;

  fixtures::TempDir data("shot");
  vd::EngineConfig config;
  config.dataDir = data.Path();
  config.headless = false;
  config.screenWidth = window->Width();
  config.screenHeight = window->Height();
  config.seed = 7;
  std::filesystem::path file = data.Path() / "sample.png";
  {
    vd::Engine engine(config);
    auto* render = engine.Module<vd::RenderModule>();
    ASSERT_TRUE(render && render->HasGpu());
    // The load is only started here. Its result is checked after the 20 frames, during which it
    // has time to finish.
    auto op = engine.Scenes().LoadAsync("RenderSample");
    vd::CreateObject("developer")->AddComponent<renderprobes::OverlayProbe>();
    ASSERT_TRUE(fixtures::DrawAndCapture(*window, engine, 20, file, error)) << error;
    ASSERT_TRUE(op->Succeeded()) << op->Error();
    // The engine shuts down and leaves this block while the window it drew to still exists.
    engine.Shutdown();
  }

  auto shot = vd::Texture::FromPngFile(file, error);
  ASSERT_NE(shot, nullptr) << error;
  ASSERT_EQ(shot->Width(), window->Width());
  ASSERT_EQ(shot->Height(), window->Height());
  float sx = static_cast<float>(shot->Width()) / 540.0f, sy = static_cast<float>(shot->Height()) / 960.0f;
  // Takes points in 540 x 960 units with y counted up from the bottom. In a 1080 x 1920 window
  // (270, 952) reads pixel (540, 1904).
  auto at = [&](float x, float y) { return shot->GetPixel(static_cast<int>(x * sx), static_cast<int>(y * sy)); };
  EXPECT_TRUE(Near(at(270, 952), 0.55f, 0.72f, 0.9f)) << "sky at the top";
  vd::Color panel = at(60, 740);
  EXPECT_LT(panel.r + panel.g + panel.b, 0.9f) << "the dark panel";
  EXPECT_TRUE(Near(at(150, 110), 0.95f, 0.45f, 0.15f)) << "the orange button";
  int white = 0;
  // Takes 70 x 18 = 1260 samples over the label, of which more than 20 must be nearly white.
  for (float x = 200; x < 340; x += 2) {
    for (float y = 110; y < 145; y += 2) {
      vd::Color c = at(x, y);
      white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
    }
  }
  EXPECT_GT(white, 20) << "the white label on the button";
  int solid = 0, total = 0;
  // Takes 135 samples, so at least 102 must differ from the sky. The tighter tolerance keeps
  // bluish cubes from passing as sky.
  for (float x = 0; x < 540; x += 4, ++total) solid += !Near(at(x, 400), 0.55f, 0.72f, 0.9f, 0.06f);
  EXPECT_GT(solid, total * 3 / 4) << "a band of cubes across the middle";
  vd::Color overlay = at(100, 20);
  EXPECT_LT(overlay.r + overlay.g + overlay.b, 0.5f) << "the overlay's window over the sky at the lower left";
}

// The drawing tests draw only the frames they take pictures of; the picture must be the one a
// run that draws every frame takes: the sample scene's particles, sprite, panel and overlay
// after 40 frames, drawn each frame and drawn only at the end.
TEST(Screenshot, DrawingOnlyThePicturesFrameTakesTheSamePicture) {
  std::string error;
  auto window = fixtures::OpenDrawingWindow(vd::WindowOptions{}, error);
  if (!window) GTEST_SKIP() << error;
  fixtures::TempDir data("shot-only");
  vd::EngineConfig config;
  config.dataDir = data.Path();
  config.headless = false;
  config.screenWidth = window->Width();
  config.screenHeight = window->Height();
  config.seed = 7;
  std::shared_ptr<vd::Texture> shots[2];
  int overlayPasses[2] = {0, 0};
  for (int only = 0; only < 2; ++only) {
    vd::Engine engine(config);
    if (only) fixtures::DrawOnlyScreenshots(engine);
    auto op = engine.Scenes().LoadAsync("RenderSample");
    auto* probe = vd::CreateObject("developer")->AddComponent<renderprobes::OverlayProbe>();
    const auto file = data.Path() / (only ? "only.png" : "every.png");
    ASSERT_TRUE(fixtures::DrawAndCapture(*window, engine, 40, file, error)) << error;
    ASSERT_TRUE(op->Succeeded()) << op->Error();
    overlayPasses[only] = probe->calls;
    engine.Shutdown();
    shots[only] = vd::Texture::FromPngFile(file, error);
    ASSERT_NE(shots[only], nullptr) << error;
  }
  EXPECT_EQ(overlayPasses[1], overlayPasses[0]) << "the overlay hooks run on the frames not drawn";
  ASSERT_EQ(shots[1]->Width(), shots[0]->Width());
  ASSERT_EQ(shots[1]->Height(), shots[0]->Height());
  // The software renderer may round an edge pixel differently from run to run; nothing more.
  const auto& a = shots[0]->Pixels();
  const auto& b = shots[1]->Pixels();
  int differ = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    bool far = false;
    for (size_t c = 0; c < 3; ++c) far = far || std::abs(int{a[i + c]} - int{b[i + c]}) > 8;
    differ += far;
  }
  EXPECT_LE(differ, static_cast<int>(a.size() / 4 / 5000)) << "pixels that differ between the two runs";
}

}  // namespace
