// Real generated fighters broken on a floor, as in a duel: the fighter of the largest skin and
// of the smallest, one and two at a time. Timed: the frame that calls Break() (the call
// inside it) and every frame of the first 2 s after it, each one fixed physics step of
// 0.02 s on one core. Goals: one fighter of the largest skin at most 1.5 ms median and 3 ms
// worst per step, two at most 5 ms median, the Break() call at most 1 ms.
//
// Counters: median, p90 and worst frame (ms; each frame is one step, timed whole), the
// physics world's own median and worst step, the Break() call (ms), the bodies, and the
// broadphase pairs and narrow-phase manifolds (all, and those touching) after 1, 25 and 100
// steps.
#include "engine/app/engine.h"
#include "engine/app/headless.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "engine/serial/codec.h"
#include "game/fighters/character.h"
#include "game/fighters/character_voxel.h"
#include "game/fighters/skin_controller.h"
#include "game/tools/developer_level.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kStep = 0.02;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

struct Broken {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vd-break-bench-" + std::to_string(::getpid()));
  std::unique_ptr<vd::HeadlessRunner> runner;
  std::vector<game::Character*> fighters;

  Broken(game::TypeSkin skin, int count) {
    vd::Log::SetStderrLevel(vd::LogLevel::Error);
    vd::EngineConfig config;
    config.dataDir = dir;
    config.seed = 1;
    runner = std::make_unique<vd::HeadlessRunner>(config);
    vd::CreateObject("Level")->AddComponent<game::DeveloperLevel>()->SetLevelBonus(false);
    vd::SceneObject* floor = vd::CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<vd::BoxCollider>()->SetSize({20, 1, 20});
    auto* prefab = runner->GetEngine().Assets().Load<vd::Prefab>("prefabs/Fighter.json");
    for (int i = 0; i < count; ++i) {
      // Facing each other a step apart, as at the clash.
      vd::SceneObject* f = vd::Instantiate(*prefab, {i * 1.2f - 0.6f * (count - 1), 0, 0},
                                           vd::math::FromEuler({0, i % 2 == 0 ? 90.0f : -90.0f, 0}));
      f->GetComponent<game::SkinController>()->Init(skin);
      fighters.push_back(f->AddComponent<game::Character>());
    }
    runner->Frames(4, kStep);
  }
  ~Broken() {
    runner.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  int Cubes() const {
    auto* body = fighters.front()->CurrentSkin()->CharacterVoxel();
    return static_cast<int>(body->Voxels().size());
  }
  vd::PhysicsWorld::Stats Stats() const { return runner->GetEngine().Module<vd::PhysicsWorld>()->GetStats(); }
};

// The skins with the most and the fewest cubes.
std::pair<game::TypeSkin, game::TypeSkin> LargestAndSmallest() {
  static const auto skins = [] {
    std::pair<game::TypeSkin, int> most{game::TypeSkin::Blue, -1}, fewest{game::TypeSkin::Blue, 1 << 30};
    for (game::TypeSkin s : vd::EnumValues<game::TypeSkin>()) {
      Broken probe(s, 1);
      const int n = probe.Cubes();
      if (n > most.second) most = {s, n};
      if (n < fewest.second) fewest = {s, n};
    }
    return std::make_pair(most.first, fewest.first);
  }();
  return skins;
}

// range(0): 0 the largest skin, 1 the smallest; range(1): fighters.
void BM_BreakFighters(benchmark::State& state) {
  const auto [largest, smallest] = LargestAndSmallest();
  const game::TypeSkin skin = state.range(0) == 0 ? largest : smallest;
  const int count = static_cast<int>(state.range(1));
  std::vector<double> medians, p90s, worsts, breaks, physicsMedians, physicsWorsts;
  vd::PhysicsWorld::Stats at1, at25, at100;
  int cubes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<Broken>(skin, count);
    cubes = b->Cubes();
    state.ResumeTiming();
    std::vector<double> steps, physics;
    auto start = Clock::now();
    for (game::Character* f : b->fighters) f->CurrentSkin()->CharacterVoxel()->Break();
    breaks.push_back(Ms(start));
    b->runner->Frame(kStep);
    steps.push_back(Ms(start));
    state.PauseTiming();
    at1 = b->Stats();
    physics.push_back(at1.lastStepMs);
    state.ResumeTiming();
    for (int i = 1; i < 100; ++i) {
      start = Clock::now();
      b->runner->Frame(kStep);
      steps.push_back(Ms(start));
      physics.push_back(b->Stats().lastStepMs);
      if (i == 24) {
        state.PauseTiming();
        at25 = b->Stats();
        state.ResumeTiming();
      }
    }
    state.PauseTiming();
    at100 = b->Stats();
    physicsMedians.push_back(Percentile(physics, 0.5));
    physicsWorsts.push_back(Percentile(physics, 1.0));
    medians.push_back(Percentile(steps, 0.5));
    p90s.push_back(Percentile(steps, 0.9));
    worsts.push_back(Percentile(steps, 1.0));
    b.reset();
    state.ResumeTiming();
  }
  state.SetLabel(vd::EnumName(skin));
  state.counters["cubes"] = cubes;
  state.counters["bodies"] = at1.dynamicBodies;
  state.counters["median_ms"] = Percentile(medians, 0.5);
  state.counters["p90_ms"] = Percentile(p90s, 0.5);
  state.counters["max_ms"] = Percentile(worsts, 0.5);
  state.counters["break_call_ms"] = Percentile(breaks, 0.5);
  // The physics world's own share of the frames (the rest: the frame's other phases).
  state.counters["physics_median_ms"] = Percentile(physicsMedians, 0.5);
  state.counters["physics_max_ms"] = Percentile(physicsWorsts, 0.5);
  for (auto [name, s] : {std::pair{"1", at1}, std::pair{"25", at25}, std::pair{"100", at100}}) {
    state.counters[std::string("pairs_") + name] = s.pairs;
    state.counters[std::string("manifolds_") + name] = s.manifolds;
    state.counters[std::string("touching_") + name] = s.touchingManifolds;
  }
}
BENCHMARK(BM_BreakFighters)
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->ArgNames({"smallest", "fighters"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
