// Building scenes from content, as the game loads them: each scene after the scenes the game
// has loaded before it (so the assets they share are already there), in a fresh engine per
// iteration; and a reload of the gameplay scene as the result screen asks for one, frame by
// frame behind the fade, headless and drawn in a window. Counters: the objects and components
// built, the allocation calls and the peak of the C++ heap above what it held when the load
// began and what it holds once the load is done (operator new only: the C libraries' own
// allocations, stb's decoded images among them, are not counted); a reload's longest frame.
#include "fixtures/drawing_window.h"
#include "fixtures/engine_fixture.h"
#include "fixtures/game_flow.h"

#include "engine/core/log.h"
#include "engine/object/object_system.h"
#include "engine/scene/scene.h"
#include "game/gameflow/game_play_manager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>
#include <vector>

namespace {

struct HeapCount {
  std::atomic<long long> calls{0};
  std::atomic<long long> live{0};
  std::atomic<long long> peak{0};
};
HeapCount g_heap;

void* Allocate(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  g_heap.calls.fetch_add(1, std::memory_order_relaxed);
  const long long live =
      g_heap.live.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed) +
      static_cast<long long>(malloc_usable_size(p));
  long long peak = g_heap.peak.load(std::memory_order_relaxed);
  while (live > peak && !g_heap.peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return p;
}

void Release(void* p) {
  if (!p) return;
  g_heap.live.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

// What one measured stretch allocated.
class HeapWindow {
 public:
  HeapWindow() : _calls(g_heap.calls.load()), _base(g_heap.live.load()) { g_heap.peak.store(_base); }
  long long Calls() const { return g_heap.calls.load() - _calls; }
  long long PeakAbove() const { return g_heap.peak.load() - _base; }
  long long HeldAbove() const { return g_heap.live.load() - _base; }

 private:
  long long _calls, _base;
};

struct Counts {
  long long objects = 0, components = 0;
};

void CountBelow(const vd::SceneObject& o, Counts& c) {
  ++c.objects;
  c.components += static_cast<long long>(o.Components().size());
  for (vd::Transform* t : o.GetTransform().Children()) CountBelow(t->GetObject(), c);
}

Counts CountScene(const vd::Scene& s) {
  Counts c;
  for (vd::SceneObject* r : s.Roots()) CountBelow(*r, c);
  return c;
}

// `before`: the scenes the game has loaded when it loads `scene`.
void SceneLoad(benchmark::State& state, const std::vector<std::string>& before, const std::string& scene) {
  vd::Log::SetStderrLevel(vd::LogLevel::Error);
  Counts counts;
  long long calls = 0, peak = 0, held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto f = std::make_unique<fixtures::EngineFixture>();
      for (auto& b : before) {
        if (!f->GetEngine().Scenes().LoadNow(b)) state.SkipWithError(("could not load " + b).c_str());
      }
      HeapWindow heap;
      state.ResumeTiming();
      vd::Scene* s = f->GetEngine().Scenes().LoadNow(scene);
      state.PauseTiming();
      if (!s) {
        state.SkipWithError(("could not load " + scene).c_str());
        break;
      }
      calls = heap.Calls();
      peak = heap.PeakAbove();
      held = heap.HeldAbove();
      counts = CountScene(*s);
      f.reset();
    }
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(counts.objects);
  state.counters["components"] = static_cast<double>(counts.components);
  state.counters["allocations"] = static_cast<double>(calls);
  state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["held_MB"] = static_cast<double>(held) / (1024.0 * 1024.0);
}

void BM_Initialization(benchmark::State& state) { SceneLoad(state, {}, "Initialization"); }
void BM_PersistentManagers(benchmark::State& state) { SceneLoad(state, {}, "PersistentManagers"); }
void BM_Forest_Summer(benchmark::State& state) { SceneLoad(state, {"PersistentManagers"}, "Forest_Summer"); }
void BM_Gameplay(benchmark::State& state) { SceneLoad(state, {"PersistentManagers", "Forest_Summer"}, "Gameplay"); }
void BM_GameplayBonus(benchmark::State& state) { SceneLoad(state, {"PersistentManagers"}, "GameplayBonus"); }
void BM_MetaLab(benchmark::State& state) { SceneLoad(state, {}, "MetaLab"); }

BENCHMARK(BM_Initialization)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PersistentManagers)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Forest_Summer)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Gameplay)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GameplayBonus)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MetaLab)->Unit(benchmark::kMillisecond)->Iterations(10);

// The result screen's reload: the game manager asks for it, the loader fades, unloads the
// gameplay and stage scenes and loads them again; an iteration ends at the next game ready.
// Counters: the longest frame of the reload and its frames.
void Reload(benchmark::State& state, vd::AppWindow* window) {
  vd::Log::SetStderrLevel(vd::LogLevel::Error);
  fixtures::TempDir data("reload");
  fixtures::GameFlowSession s(data.Path(), 7, window);
  s.Start();
  if (!s.FastForwardUntil([&] { return s.gameReady > 0; })) {
    state.SkipWithError("the game did not get ready");
    return;
  }
  double longest = 0;
  long long frames = 0, calls = 0, peak = 0;
  for (auto _ : state) {
    const int ready = s.gameReady;
    HeapWindow heap;
    game::GamePlayManager::I()->ReloadGame();
    frames = 0;
    while (s.gameReady == ready && frames < 2000) {
      const auto t0 = std::chrono::steady_clock::now();
      s.Frame();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      longest = std::max(longest, ms);
      ++frames;
    }
    calls = heap.Calls();
    peak = heap.PeakAbove();
    if (s.gameReady == ready) {
      state.SkipWithError("the reload did not get ready");
      break;
    }
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["allocations"] = static_cast<double>(calls);
  state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

void BM_GameplayReload(benchmark::State& state) { Reload(state, nullptr); }

// The same in a window, every frame drawn (under xvfb-run: Mesa's software renderer); skipped
// without a display.
void BM_GameplayReloadDrawn(benchmark::State& state) {
  std::string whyNot;
  auto window = fixtures::OpenDrawingWindow(vd::WindowOptions{}, whyNot);
  if (!window) {
    state.SkipWithError(whyNot.c_str());
    return;
  }
  Reload(state, window.get());
}

BENCHMARK(BM_GameplayReload)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GameplayReloadDrawn)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

BENCHMARK_MAIN();
