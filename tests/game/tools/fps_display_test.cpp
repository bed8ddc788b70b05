// The frame-rate overlay: its text for the line switches, its rectangle and style for a
// screen, and the smoothing of the frame time, driven by frames.
#include "engine/app/display.h"
#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/render/overlay_module.h"
#include "fixtures/engine_fixture.h"
#include "game/tools/fps_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

using game::FPSDisplay;

// One row sets the five line switches and gives the exact text they must produce. The bools stand
// in the order in which the lines are printed: rate, quality, camera, screen, resolution. Rows are
// filled by position, so a new switch must go in at the same place in every row.
struct SwitchRow {
  const char* name;
  bool fps, quality, camera, screen, resolution;
  const char* text;
};
// GoogleTest finds this overload by argument type and prints the row's name in a failure; without
// it the row would appear as raw bytes.
void PrintTo(const SwitchRow& r, std::ostream* os) { *os << r.name; }

class FPSDisplayText : public ::testing::TestWithParam<SwitchRow> {};

TEST_P(FPSDisplayText, JoinsTheSwitchedOnLinesInOrder) {
  fixtures::EngineFixture f;
  // No frame runs in this test, so the values set by hand below are still there when Text() reads
  // them; a first frame would replace them with the engine's own.
  auto* d = vd::CreateObject("Overlay")->AddComponent<FPSDisplay>();
  const SwitchRow& r = GetParam();
  d->m_showDebug = true;
  d->m_showFPS = r.fps;
  d->m_showQuality = r.quality;
  d->m_showCameraSize = r.camera;
  d->m_showScreenSize = r.screen;
  d->m_showResolutionSize = r.resolution;
  // The rate is the reciprocal of the smoothed frame time, printed with one decimal: 1 / (1/60)
  // gives "60.0fps".
  d->m_deltaTime = 1.0f / 60;
  d->m_qualityName = "Default";
  d->m_camera = {1080, 1920};
  d->m_screen = {1080, 1920};
  d->m_resolution = "1080 x 1920 @ 60Hz";
  EXPECT_EQ(d->Text(), r.text);
}

// Each line brings its own newline, so lines join without a separator and no switch at all gives
// an empty string. The tabs, and the space before the tab in "resolution", are part of the
// expected text.
INSTANTIATE_TEST_SUITE_P(
    Switches, FPSDisplayText,
    ::testing::Values(SwitchRow{"None", false, false, false, false, false, ""},
                      SwitchRow{"RateOnly", true, false, false, false, false, "60.0fps\n"},
                      SwitchRow{"QualityOnly", false, true, false, false, false, "quality Default\n"},
                      SwitchRow{"CameraOnly", false, false, true, false, false, "camera\t= (1080 x 1920)\n"},
                      SwitchRow{"ScreenOnly", false, false, false, true, false, "screen\t= (1080 x 1920)\n"},
                      SwitchRow{"ResolutionOnly", false, false, false, false, true,
                                "resolution \t= (1080 x 1920 @ 60Hz)\n"},
                      SwitchRow{"RateAndScreen", true, false, false, true, false, "60.0fps\nscreen\t= (1080 x 1920)\n"},
                      SwitchRow{"All", true, true, true, true, true,
                                "60.0fps\nquality Default\ncamera\t= (1080 x 1920)\nscreen\t= (1080 x 1920)\n"
                                "resolution \t= (1080 x 1920 @ 60Hz)\n"}),
    [](const ::testing::TestParamInfo<SwitchRow>& info) { return std::string(info.param.name); });

TEST(FPSDisplayFacts, RectangleAndStyleFollowTheScreenHeight) {
  const auto rect = FPSDisplay::RectFor({1080, 1920});
  EXPECT_EQ(rect.x, 0);
  EXPECT_EQ(rect.y, 0);
  EXPECT_EQ(rect.width, 1080);
  // The height is 3% of the screen's: 1920 * 3 / 100 = 57.6. The width is the whole screen's.
  EXPECT_FLOAT_EQ(rect.height, 57.6f);
  const auto style = FPSDisplay::StyleFor({1080, 1920});
  EXPECT_EQ(style.alignment, game::OverlayTextStyle::Alignment::UpperRight);
  // The font size is the same 3% cut down to a whole number, not rounded: 57.6 gives 57, and below
  // 38.4 gives 38 and 28.8 gives 28.
  EXPECT_EQ(style.fontSize, 57);
  EXPECT_TRUE(style.bold);
  EXPECT_EQ(style.normalTextColor, (vd::Color{1, 0, 0, 1}));
  EXPECT_EQ(FPSDisplay::StyleFor({720, 1280}).fontSize, 38);
  EXPECT_EQ(FPSDisplay::StyleFor({540, 960}).fontSize, 28);

  // A sized number prints without decimals when whole, with them when not.
  fixtures::EngineFixture f;
  auto* d = vd::CreateObject("Overlay")->AddComponent<FPSDisplay>();
  d->m_showScreenSize = d->m_showCameraSize = true;
  d->m_screen = {1080, 57.6f};
  // m_camera was never set and no frame has run, so its line shows 0 x 0.
  EXPECT_EQ(d->Text(), "camera\t= (0 x 0)\nscreen\t= (1080 x 57.6)\n");
  EXPECT_EQ(vd::Display::ResolutionText({1080, 1920, 60}), "1080 x 1920 @ 60Hz");
}

class FPSDisplayFrames : public ::testing::Test {
 protected:
  // Every line is switched on and only the master switch varies. The camera is there so that the
  // overlay has one to take its size from at the first frame.
  FPSDisplay* Make(bool debug) {
    vd::SceneObject* cam = vd::CreateObject("Camera");
    cam->AddComponent<vd::Camera>();
    auto* d = vd::CreateObject("Overlay")->AddComponent<FPSDisplay>();
    d->m_showDebug = debug;
    d->m_showFPS = d->m_showQuality = d->m_showCameraSize = d->m_showScreenSize = d->m_showResolutionSize = true;
    return d;
  }
  fixtures::EngineFixture f;
};

TEST_F(FPSDisplayFrames, TheFactsAreTakenAtTheFirstFrame) {
  FPSDisplay* d = Make(true);
  EXPECT_EQ(d->Text().substr(0, 7), "inffps\n") << "before any step the rate is 1/0";
  f.Frames(1);
  vd::Engine& e = f.GetEngine();
  const vd::Vec2 screen(e.Config().screenWidth, e.Config().screenHeight);
  EXPECT_EQ(d->m_screen, screen);
  EXPECT_EQ(d->m_camera, screen) << "the camera draws over the whole screen";
  EXPECT_EQ(d->m_qualityName, "Default");
  EXPECT_EQ(d->m_resolution, vd::Display::ResolutionText({int(screen.x), int(screen.y), e.Clock().TargetFrameRate()}));
  // Whole-number arithmetic drops the fraction as the style does, while the rectangle's height
  // below keeps it.
  EXPECT_EQ(d->m_style.fontSize, int(screen.y) * 3 / 100);
  EXPECT_FLOAT_EQ(d->m_rect.height, screen.y * 3 / 100);
  EXPECT_EQ(d->m_rect.width, screen.x);
}

TEST_F(FPSDisplayFrames, SmoothingFollowsTheScaledFrameTime) {
  FPSDisplay* d = Make(true);
  f.Frames(1);
  // The smoothed time starts at 0 and moves a tenth of the remaining gap each frame, so one frame
  // of 1/60 s leaves it at 0.1/60.
  EXPECT_NEAR(d->m_deltaTime, 0.1f / 60, 1e-6f) << "the first step covers a tenth of the way";
  f.Frames(200);
  // After 201 frames the gap left is 0.9^201 of the first, far too small to show in one decimal.
  EXPECT_EQ(d->Text().substr(0, 8), "60.0fps\n");

  // A jump to 1/30 s: ten frames cover about two thirds of the gap.
  const float before = d->m_deltaTime;
  f.Runner().Frames(10, 1.0 / 30);
  // The distance moved as a share of the whole gap. Each frame leaves 0.9 of it, so ten frames
  // cover 1 - 0.9^10, about 0.651.
  const float covered = (d->m_deltaTime - before) / (1.0f / 30 - before);
  EXPECT_NEAR(covered, 1 - std::pow(0.9f, 10.0f), 1e-3f);

  // Slow motion shows the scaled rate; at time scale 0 the read-out freezes.
  f.GetEngine().Clock().SetTimeScale(0);
  const float frozen = d->m_deltaTime;
  f.Frames(20);
  // The comparison is exact because no step may be taken at all: smoothing towards a frame time of
  // 0 would shrink the value to about 0.12 of itself in 20 frames and push the shown rate up.
  EXPECT_EQ(d->m_deltaTime, frozen);
  f.GetEngine().Clock().SetTimeScale(1);
}

TEST_F(FPSDisplayFrames, SwitchedOffItNeitherSmoothsNorDraws) {
  FPSDisplay* d = Make(false);
  vd::OverlayModule* overlay = vd::OverlayModule::Current();
  ASSERT_NE(overlay, nullptr);
  f.Frames(30);
  // Exactly 0 after 30 frames means that not one smoothing step ran.
  EXPECT_EQ(d->m_deltaTime, 0);
  EXPECT_EQ(overlay->LastVertexCount(), 0);
  d->m_showDebug = true;
  f.Frames(1);
  EXPECT_GT(overlay->LastVertexCount(), 0) << "switched on, the text is laid out";
}

}  // namespace
