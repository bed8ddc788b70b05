// voxel-duel: the game. Windowed by default; --headless runs without a window.
#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/app/window.h"
#include "engine/audio/audio_module.h"
#include "engine/core/log.h"
#include "engine/render/render_module.h"
#include "engine/scene/scene.h"
#include "sdk/ads/ad_mediation.h"

#include <csignal>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

constexpr const char* kUsage = R"(Usage: voxel-duel [options]

  --headless          run without a window (nothing is drawn)
  --frames N          stop after N frames
  --screenshot FILE   write a PNG of frame N (--frames, default 1) and quit
  --data-dir DIR      the persistent data folder (default: the user's preference folder)
  --scene NAME        start with this scene instead of the first of the build list
  --seed N            seed of the shared random generator
  --developer         developer tools (cheats, delete-all)
  --audio-out FILE    also write the mixed sound output to a WAV file
  --ads MODE          the advertising stand-in for every unit: fill (default), nofill,
                      fail (every show fails to display) or slow (slow start and loads)
  --help              this text
)";

struct Options {
  bool headless = false;
  long frames = -1;
  std::string dataDir;
  std::string scene;
  unsigned seed = 0;
  bool developer = false;
  std::string screenshot;
  std::string audioOut;
};

bool ParseNumber(const char* text, long& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || v < 0) return false;
  out = v;
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "voxel-duel: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)name;
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--headless") {
      opt.headless = true;
    } else if (a == "--developer") {
      opt.developer = true;
    } else if (a == "--frames") {
      const char* v = value("--frames");
      if (!v || !ParseNumber(v, opt.frames)) return Fail("--frames needs a whole number");
    } else if (a == "--seed") {
      long s;
      const char* v = value("--seed");
      if (!v || !ParseNumber(v, s)) return Fail("--seed needs a whole number");
      opt.seed = static_cast<unsigned>(s);
    } else if (a == "--data-dir") {
      const char* v = value("--data-dir");
      if (!v || !*v) return Fail("--data-dir needs a folder");
      opt.dataDir = v;
    } else if (a == "--screenshot") {
      const char* v = value("--screenshot");
      if (!v || !*v) return Fail("--screenshot needs a file name");
      opt.screenshot = v;
    } else if (a == "--audio-out") {
      const char* v = value("--audio-out");
      if (!v || !*v) return Fail("--audio-out needs a file name");
      opt.audioOut = v;
    } else if (a == "--ads") {
      const char* v = value("--ads");
      vd::sdk::AdsMode mode;
      if (!v || !vd::sdk::ParseAdsMode(v, mode)) return Fail("--ads needs fill, nofill, fail or slow");
      vd::sdk::AdMediation::SetDefaultMode(mode);
    } else if (a == "--scene") {
      const char* v = value("--scene");
      if (!v || !*v) return Fail("--scene needs a scene name");
      opt.scene = v;
    } else {
      return Fail("unknown option '" + std::string(a) + "'");
    }
  }

  if (!opt.screenshot.empty()) {
    if (opt.headless) return Fail("--screenshot needs a window; it cannot be used with --headless");
    if (opt.frames < 0) opt.frames = 1;
    if (opt.frames == 0) return Fail("--screenshot needs at least one frame");
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  // The window (and its drawing context) outlives the engine, which frees its GPU resources.
  std::unique_ptr<vd::AppWindow> window;
  if (!opt.headless) {
    std::string error;
    vd::AppWindow::Failure failure;
    window = vd::AppWindow::Open(vd::WindowOptions{}, error, failure);
    if (!window) {
      if (failure == vd::AppWindow::Failure::NoDisplay) {
        std::fprintf(stderr, "voxel-duel: %s; run with --headless to play without a window\n", error.c_str());
      } else {
        std::fprintf(stderr, "voxel-duel: %s\n", error.c_str());
      }
      return 1;
    }
  }

  vd::EngineConfig config;
  config.headless = opt.headless;
  config.dataDir = opt.dataDir.empty() ? vd::DefaultDataFolder() : std::filesystem::path(opt.dataDir);
  config.developer = opt.developer;
  config.seed = opt.seed;
  if (window) {
    config.screenWidth = window->Width();
    config.screenHeight = window->Height();
  }
  int status = 0;
  {
    vd::Engine engine(config);
    vd::Log::Info("Data folder: {}", config.dataDir.string());
    if (!opt.audioOut.empty()) {
      std::string error = "this run has no sound output";
      vd::AudioModule* audio = engine.Module<vd::AudioModule>();
      if (!audio || !audio->RecordOutput(opt.audioOut, error)) return Fail("--audio-out: " + error);
    }
    vd::RenderModule* render = engine.Module<vd::RenderModule>();
    if (window && (!render || !render->HasGpu())) {
      std::fprintf(stderr, "voxel-duel: drawing could not start (see the error above)\n");
      return 1;
    }

    auto op = opt.scene.empty() ? engine.Scenes().LoadAsync(0) : engine.Scenes().LoadAsync(opt.scene);
    vd::FramePacer pacer;
    bool screenshotDone = false;
    long frame = 0;
    while (!g_stop && !engine.QuitRequested() && (opt.frames < 0 || frame < opt.frames)) {
      double dt = 1.0 / engine.Clock().TargetFrameRate();
      if (window) {
        dt = pacer.Wait(engine.Clock().TargetFrameRate());
        window->PumpEvents(engine);
      }
      if (!opt.screenshot.empty() && frame + 1 == opt.frames) {
        render->RequestScreenshot(opt.screenshot, [&](bool ok, const std::string& error) {
          screenshotDone = ok;
          if (ok) {
            vd::Log::Info("Screenshot written: {}", opt.screenshot);
          } else {
            std::fprintf(stderr, "voxel-duel: screenshot failed: %s\n", error.c_str());
          }
        });
      }
      engine.RunFrame(dt);
      ++frame;
      if (op && op->IsDone()) {
        if (!op->Succeeded()) {
          vd::Log::Error("Start-up failed: {}", op->Error());
          status = 1;
          break;
        }
        op.reset();
      }
    }
    if (!opt.screenshot.empty() && !screenshotDone && status == 0) status = 1;
    engine.Shutdown();
  }
  return status;
}
