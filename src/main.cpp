// voxel-duel: the game. Windowed by default; --headless runs without a window.
#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

constexpr const char* kUsage = R"(Usage: voxel-duel [options]

  --headless          run without a window
  --frames N          stop after N frames
  --data-dir DIR      the persistent data folder (default: the user's preference folder)
  --scene NAME        start with this scene instead of the first of the build list
  --seed N            seed of the shared random generator
  --developer         developer tools (cheats, delete-all)
  --help              this text
)";

struct Options {
  bool headless = false;
  long frames = -1;
  std::string dataDir;
  std::string scene;
  unsigned seed = 0;
  bool developer = false;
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
    } else if (a == "--scene") {
      const char* v = value("--scene");
      if (!v || !*v) return Fail("--scene needs a scene name");
      opt.scene = v;
    } else {
      return Fail("unknown option '" + std::string(a) + "'");
    }
  }

  if (!opt.headless) {
    vd::Log::Info("The windowed mode is not built yet; running without a window (--headless)");
    opt.headless = true;
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  vd::EngineConfig config;
  config.headless = opt.headless;
  config.dataDir = opt.dataDir.empty() ? vd::DefaultDataFolder() : std::filesystem::path(opt.dataDir);
  config.developer = opt.developer;
  config.seed = opt.seed;
  vd::Engine engine(config);
  vd::Log::Info("Data folder: {}", config.dataDir.string());

  auto op = opt.scene.empty() ? engine.Scenes().LoadAsync(0) : engine.Scenes().LoadAsync(opt.scene);
  const double dt = 1.0 / engine.Clock().TargetFrameRate();
  long frame = 0;
  while (!g_stop && !engine.QuitRequested() && (opt.frames < 0 || frame < opt.frames)) {
    engine.RunFrame(dt);
    ++frame;
    if (op && op->IsDone()) {
      if (!op->Succeeded()) {
        vd::Log::Error("Start-up failed: {}", op->Error());
        return 1;
      }
      op.reset();
    }
  }
  engine.Shutdown();
  return 0;
}
