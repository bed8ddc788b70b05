// panel-shots: screenshots of every panel of a scene, for reviewing screens.
//
//   panel-shots --scene UiKit --out shots/UiKit [--panel Buttons ...] [--settle 1.0]
//
// Writes <out>/<Panel>.png and <out>/contact_sheet.png; needs a display (xvfb-run works). The
// exit code is 1 when a picture fails or shows magenta (a missing sprite or font).
#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/app/window.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/tools/panel_shots.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsage = R"(Usage: panel-shots --scene NAME [options]

  --scene NAME      the scene whose panels are shot
  --out DIR         where the pictures go (default: shots/NAME)
  --panel NAME      only this panel (by object name); may be repeated
  --settle SECONDS  game time each panel runs before its picture (default 1)
  --data-dir DIR    the persistent data folder (default: a fresh one under the system's temp)
  --seed N          seed of the shared random generator
  --help            this text
)";

// Prints the message and the usage, and returns 2 for main to return in turn. That keeps a bad
// command line apart from exit code 1, which stands for a failed run.
int Fail(const std::string& message) {
  std::fprintf(stderr, "panel-shots: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scene, out, dataDir;
  game::PanelShotOptions options;
  unsigned seed = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Null when a is the last argument. The text options also test *v, so --out followed by an
    // empty string matches no branch here and is reported as unknown or incomplete.
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--scene" && v && *v) {
      scene = argv[++i];
    } else if (a == "--out" && v && *v) {
      out = argv[++i];
    } else if (a == "--panel" && v && *v) {
      options.panels.emplace_back(argv[++i]);
    } else if (a == "--data-dir" && v && *v) {
      dataDir = argv[++i];
    } else if (a == "--settle" && v) {
      char* end = nullptr;
      options.settleSeconds = std::strtod(argv[++i], &end);
      // strtod leaves end at the first character it did not take: "1.5s" stops at the 's' and is
      // refused, and so is -1.
      if (!end || *end || options.settleSeconds < 0) return Fail("--settle needs a number of seconds");
    } else if (a == "--seed" && v) {
      char* end = nullptr;
      long s = std::strtol(argv[++i], &end, 10);
      if (!end || *end || s < 0) return Fail("--seed needs a whole number");
      seed = static_cast<unsigned>(s);
    } else {
      return Fail("unknown or incomplete option '" + std::string(a) + "'");
    }
  }
  // Checked after the loop, since the options may come in any order; the default output folder on
  // the next line needs the name as well.
  if (scene.empty()) return Fail("--scene is needed");
  options.outDir = out.empty() ? std::filesystem::path("shots") / scene : std::filesystem::path(out);

  std::string error;
  vd::AppWindow::Failure failure;
  // The window comes first because the engine's screen size is taken from it below. A failure here
  // ends the tool before an engine is built.
  auto window = vd::AppWindow::Open(vd::WindowOptions{}, error, failure);
  if (!window) {
    std::fprintf(stderr, "panel-shots: %s (run under xvfb-run without a display)\n", error.c_str());
    return 1;
  }
  vd::EngineConfig config;
  config.dataDir =
      dataDir.empty() ? std::filesystem::temp_directory_path() / "panel-shots-data" : std::filesystem::path(dataDir);
  config.headless = false;
  config.seed = seed;
  config.screenWidth = window->Width();
  config.screenHeight = window->Height();
  int status = 0;
  {
    // The block ends the engine's life before status is returned, while the window that its frames
    // use is still open.
    vd::Engine engine(config);
    auto op = engine.Scenes().LoadAsync(scene);
    // The load is given frames to proceed in. The cap of 600 frames of 1/60 s, 10 seconds of game
    // time, keeps a load that does not finish from looping forever.
    for (int i = 0; i < 600 && !op->IsDone(); ++i) {
      window->PumpEvents(engine);
      engine.RunFrame(1.0 / 60.0);
    }
    if (!op->Succeeded()) {
      std::fprintf(stderr, "panel-shots: scene '%s' did not load: %s\n", scene.c_str(), op->Error().c_str());
      status = 1;
    } else {
      // First frames of what the load built.
      for (int i = 0; i < 2; ++i) {
        window->PumpEvents(engine);
        engine.RunFrame(1.0 / 60.0);
      }
      game::PanelShotResult r = game::ShootPanels(engine, *window, options);
      // The shots are listed whether or not r.ok holds. Magenta pixels set the exit code but do
      // not stop the listing.
      for (const game::PanelShot& s : r.shots) {
        std::printf("%s%s\n", s.file.string().c_str(),
                    s.magentaPixels ? (" (" + std::to_string(s.magentaPixels) + " magenta pixels)").c_str() : "");
        if (s.magentaPixels) status = 1;
      }
      if (r.ok) {
        std::printf("%s\n", r.sheet.string().c_str());
      } else {
        std::fprintf(stderr, "panel-shots: %s\n", r.error.c_str());
        status = 1;
      }
    }
    // Reached after a failed load as well, because the branches above set status instead of
    // returning.
    engine.Shutdown();
  }
  return status;
}
