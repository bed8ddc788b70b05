// In a window: a rewarded advertisement's placeholder covers the game, counts down, shows its
// close control, and goes when the control is tapped. Three screenshots are kept in the test
// folder for a person to look at: ad_placeholder_countdown.png, ad_placeholder_close.png,
// ad_placeholder_closed.png, and ad_banner.png with the banner shown after it.
#include "services_fixture.h"

#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "fixtures/drawing_window.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace servicestest {
namespace {

// Uses VD_TEST_TMP when it is set and not empty, else the system's temporary folder, and creates
// the folder so that a capture can be written straight away.
std::filesystem::path ShotFile(const char* name) {
  const char* tmp = std::getenv("VD_TEST_TMP");
  std::filesystem::path dir = tmp && *tmp ? tmp : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(dir);
  return dir / name;
}

// Returns the first object of that name in the engine's own order, or null when there is none; a
// later one of the same name is never reached.
vd::SceneObject* Find(vd::Engine& e, const std::string& name) {
  for (auto* o : e.Objects().AllObjects()) {
    if (o->Name() == name) return o;
  }
  return nullptr;
}

// The plain mean of red, green and blue, with alpha left out; the position is cut down to whole
// pixels.
float Brightness(const vd::Texture& t, vd::Vec2 at) {
  vd::Color c = t.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
  return (c.r + c.g + c.b) / 3;
}

TEST(AdPlaceholderWindow, ARewardedAdvertisementPlaysCountsDownAndCloses) {
  std::string error;
  auto window = fixtures::OpenDrawingWindow(vd::WindowOptions{}, error);
  // Where no window can be opened the test is skipped with the reason, not failed.
  if (!window) GTEST_SKIP() << error;

  fixtures::TempDir data("ad-window"), content("ad-window-content");
  // The clear colour is the sky that the later checks look for: (0.44 + 0.72 + 0.95) / 3 is about
  // 0.70, just above their limit of 0.6.
  content.Write("scenes/Services.json", BridgeScene(R"({"id": "camera", "transform": {"position": [0, 1, -5]},
                  "components": [{"type": "Camera", "clearColor": [0.44, 0.72, 0.95, 1]}]},
                 {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
                   {"id": "title", "transform": {"type": "RectTransform", "anchoredPosition": [0, 600], "sizeDelta": [1000, 140]},
                    "components": [{"type": "Text", "text": "The game", "fontSize": 96, "alignment": "MiddleCenter"}]}]})"));
  vd::EngineConfig config;
  config.dataDir = data.Path();
  config.contentDirs.push_back(content.Path());
  for (auto& d : vd::EngineConfig::DefaultContentDirs()) config.contentDirs.push_back(d);
  config.headless = false;
  // The engine takes the window's own size, so one set of coordinates serves the layout, the
  // pointer and the pixels read back.
  config.screenWidth = window->Width();
  config.screenHeight = window->Height();
  vd::Engine engine(config);
  ASSERT_TRUE(engine.Module<vd::RenderModule>()->HasGpu());
  fixtures::DrawOnlyScreenshots(engine);
  vd::sdk::AdMediation& ads = *vd::sdk::AdMediation::Current();
  ASSERT_FALSE(ads.autoClose) << "in a window a person closes it";
  // Short, so that the test draws few frames.
  ads.Timing().initSeconds = 0.1;
  // Equal bounds leave the load time no spread.
  ads.Timing().loadMinSeconds = ads.Timing().loadMaxSeconds = 0.1;
  ads.Timing().rewardedSeconds = 2;

  // Every frame is a fixed sixtieth of a second, however long the drawing takes, so frame counts
  // below convert straight to seconds.
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      window->PumpEvents(engine);
      engine.RunFrame(1.0 / 60.0);
    }
  };
  // Reads the picture back from the saved file, so the checks judge what a person will see;
  // callers must test the result, since a failed capture does not end the test here.
  auto shot = [&](const char* name) {
    std::filesystem::path file = ShotFile(name);
    std::string e;
    EXPECT_TRUE(fixtures::DrawAndCapture(*window, engine, 0, file, e)) << e;
    return vd::Texture::FromPngFile(file, e);
  };

  engine.Scenes().LoadAsync("Services");
  game::TavloBridge* bridge = nullptr;
  // The scene loads over several frames, so the bridge is looked up again after each one; at most
  // 600 frames, or 10 s, are spent waiting for it and the loaded advertisement.
  for (int i = 0; i < 600; ++i) {
    frames(1);
    bridge = game::TavloBridge::instance();
    if (bridge && ads.IsReady(vd::sdk::AdFormat::Rewarded, bridge->MaxManager()->RewardedUnit())) break;
  }
  ASSERT_TRUE(bridge);
  std::vector<game::RewardedResult> answers;
  bridge->ShowRewarded([&](game::RewardedResult r) { answers.push_back(r); });
  // One second into a two-second advertisement: the countdown is still running.
  frames(60);

  const vd::Vec2 centre{window->Width() / 2.0f, window->Height() / 2.0f};
  // The control can be found before it is visible; only the pixels tell whether it shows yet.
  vd::SceneObject* close = Find(engine, "Close");
  ASSERT_NE(close, nullptr);
  vd::Vec3 corners[4];
  static_cast<vd::RectTransform&>(close->GetTransform()).GetWorldCorners(corners);
  // Corners 0 and 2 lie opposite each other, so their mean is the middle of the control, where the
  // tap goes.
  const vd::Vec2 closeAt{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  const vd::Vec2 closeFace{closeAt.x - (corners[2].x - corners[0].x) * 0.35f, closeAt.y};  // beside the cross
  const vd::Vec2 card{centre.x - 150, centre.y};  // the card's picture, beside the countdown

  auto counting = shot("ad_placeholder_countdown.png");
  ASSERT_TRUE(counting);
  EXPECT_LT(Brightness(*counting, closeFace), 0.2f) << "the dimmed backdrop, no close control yet";
  EXPECT_LT(Brightness(*counting, card), 0.3f) << "the advertisement's card";
  EXPECT_TRUE(answers.empty());

  // 60 + 70 frames are about 2.17 s, just past the two seconds.
  frames(70);
  auto done = shot("ad_placeholder_close.png");
  ASSERT_TRUE(done);
  EXPECT_GT(Brightness(*done, closeFace), 0.8f) << "the close control after the countdown";
  EXPECT_TRUE(ads.IsShowingFullScreen()) << "it waits for the tap";

  // Press and release fall in different frames, so that the input sees the pointer held before it
  // lets go.
  engine.GetInput().PointerDown(0, closeAt);
  frames(2);
  engine.GetInput().PointerUp(0, closeAt);
  frames(10);
  auto closed = shot("ad_placeholder_closed.png");
  ASSERT_TRUE(closed);
  EXPECT_FALSE(ads.IsShowingFullScreen());
  EXPECT_GT(Brightness(*closed, card), 0.6f) << "the game's sky again";
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], game::RewardedResult::Granted);

  // The banner, once asked for: a black strip along the bottom.
  bridge->ShowBanner();
  frames(2);
  auto banner = shot("ad_banner.png");
  ASSERT_TRUE(banner);
  // A point near the lower left corner must be almost black while the middle stays sky: the banner
  // covers its strip and not the game.
  EXPECT_LT(Brightness(*banner, {10, 20}), 0.05f);
  EXPECT_GT(Brightness(*banner, card), 0.6f);
}

}  // namespace
}  // namespace servicestest
