// Main-thread cost of a frame that draws two voxel bodies of cube objects (4,000 cubes in all)
// and a busy UI canvas: with the null back end (all the scene-side work: visibility, batching,
// UI layout and triangles) and with OpenGL ES through Mesa (in a window on $DISPLAY, else in
// SDL's offscreen driver; skipped when neither starts). The CPU column is the main thread's.
#include "fixtures/render_scenes.h"

#include "engine/app/engine.h"
#include "engine/app/headless.h"
#include "engine/app/window.h"
#include "engine/core/log.h"
#include "engine/render/render_module.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kCubes = 4000;

vd::EngineConfig BenchConfig() {
  vd::EngineConfig config;
  config.dataDir = std::filesystem::temp_directory_path() / ("vd-bench-" + std::to_string(::getpid()));
  config.seed = 1;
  return config;
}

// Moves every cube a little, as the voxel skinning does each frame.
void Wiggle(fixtures::VoxelScene& s, int frame) {
  float d = (frame % 2 ? 0.001f : -0.001f);
  for (vd::Transform* t : s.cubes) {
    vd::Vec3 p = t->LocalPosition();
    t->SetLocalPosition({p.x, p.y + d, p.z});
  }
}

void RunFrames(benchmark::State& state, vd::Engine& engine, fixtures::VoxelScene& scene, vd::AppWindow* window) {
  bool moving = state.range(0) != 0;
  int frame = 0;
  for (int i = 0; i < 5; ++i) engine.RunFrame(1.0 / 60.0);  // glyphs baked, buffers sized
  for (auto _ : state) {
    if (moving) Wiggle(scene, ++frame);
    if (window) window->PumpEvents(engine);
    engine.RunFrame(1.0 / 60.0);
  }
  auto* render = engine.Module<vd::RenderModule>();
  state.counters["visible"] = render->GetStats().visible;
  state.counters["batches"] = render->GetStats().batches;
  state.counters["drawCalls"] = render->GetStats().drawCalls;
  state.counters["uiVertices"] = static_cast<double>(render->LastFrame().screen.vertices.size());
}

void BM_FrameNullBackend(benchmark::State& state) {
  vd::Log::SetStderrLevel(vd::LogLevel::Error);
  vd::HeadlessRunner runner(BenchConfig());
  auto scene = fixtures::BuildVoxelBodies(kCubes);
  fixtures::BuildBusyCanvas();
  RunFrames(state, runner.GetEngine(), scene, nullptr);
}
BENCHMARK(BM_FrameNullBackend)->ArgName("moving")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FrameMesa(benchmark::State& state) {
  vd::Log::SetStderrLevel(vd::LogLevel::Error);
  const char* display = std::getenv("DISPLAY");
  if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  vd::AppWindow::Failure failure;
  vd::WindowOptions options;
  options.vsync = false;  // measure the work, not the wait for the display
  auto window = vd::AppWindow::Open(options, error, failure);
  if (!window) {
    state.SkipWithError(("no OpenGL ES window: " + error).c_str());
    return;
  }
  vd::EngineConfig config = BenchConfig();
  config.headless = false;
  config.screenWidth = window->Width();
  config.screenHeight = window->Height();
  {
    vd::Engine engine(config);
    if (!engine.Module<vd::RenderModule>()->HasGpu()) {
      state.SkipWithError("drawing did not start");
      return;
    }
    auto scene = fixtures::BuildVoxelBodies(kCubes);
    fixtures::BuildBusyCanvas();
    RunFrames(state, engine, scene, window.get());
    engine.Shutdown();
  }
}
BENCHMARK(BM_FrameMesa)->ArgName("moving")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
