// F12 in the window writes a screenshot into the data folder; shots taken within one second
// get names of their own instead of writing over each other.
#include "engine/app/window.h"
#include "engine/time/clock.h"
#include "fixtures/drawing_window.h"
#include "fixtures/engine_fixture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

// The names must come from more than a look into the folder. The second call gets "-2" though no
// file exists yet, so the first name is remembered once handed out. A file already on disk also
// blocks its name: with "-3" written, the next call moves on to "-4". A new second starts again
// without a number.
TEST(ScreenshotNames, ShotsWithinOneSecondGetNamesOfTheirOwn) {
  fixtures::TempDir dir("shots");
  const vd::DateTime t{2026, 1, 2, 3, 4, 5};
  const auto first = vd::NextScreenshotFile(dir.Path(), t);
  const auto second = vd::NextScreenshotFile(dir.Path(), t);
  EXPECT_EQ(first, dir.Path() / "screenshot-20260102-030405.png");
  EXPECT_EQ(second, dir.Path() / "screenshot-20260102-030405-2.png") << "handed out, not yet written";
  dir.Write("screenshot-20260102-030405-3.png", "an older shot");
  EXPECT_EQ(vd::NextScreenshotFile(dir.Path(), t), dir.Path() / "screenshot-20260102-030405-4.png");
  EXPECT_EQ(vd::NextScreenshotFile(dir.Path(), t.AddSeconds(1)), dir.Path() / "screenshot-20260102-030406.png");
}

TEST(ScreenshotKey, TwoPressesInOneSecondWriteTwoFiles) {
  std::string error;
  auto window = fixtures::OpenDrawingWindow(vd::WindowOptions{}, error);
  if (!window) GTEST_SKIP() << error;
  // The presses come through the display's queue, as a person's do.
  window->SetDisplayInput(true);
  fixtures::TempDir data("shot-key");
  vd::EngineConfig config;
  config.dataDir = data.Path();
  config.headless = false;
  config.screenWidth = window->Width();
  config.screenHeight = window->Height();
  // The clock stands still so that both presses fall into one second and the file names are known
  // beforehand. It is put back after the engine has gone, or later tests in this process would see
  // the fixed time.
  vd::DeviceClock::SetFixed({2026, 5, 6, 7, 8, 9});
  {
    vd::Engine engine(config);
    for (int press = 0; press < 2; ++press) {
      // A key-up follows the key-down so that the second round is a new press and not a key still
      // held.
      for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_F12;
        SDL_PushEvent(&e);
      }
      window->PumpEvents(engine);
      engine.RunFrame(1.0 / 60.0);
    }
    engine.RunFrame(1.0 / 60.0);
    engine.Shutdown();
  }
  vd::DeviceClock::Reset();
  int shots = 0;
  for (auto& e : std::filesystem::directory_iterator(data.Path() / "screenshots")) {
    // The search is anchored at position 0, so it tests the beginning of the name and counts names
    // with and without a number.
    shots += e.path().filename().string().rfind("screenshot-20260506-070809", 0) == 0;
  }
  EXPECT_EQ(shots, 2);
}

}  // namespace
