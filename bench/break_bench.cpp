// A real generated fighter broken on a floor: the physics cost of its cubes falling apart over
// the first two seconds, and once they rest.
#include "engine/app/engine.h"
#include "engine/app/headless.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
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

struct Broken {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vd-break-bench-" + std::to_string(::getpid()));
  std::unique_ptr<vd::HeadlessRunner> runner;

  explicit Broken(int fighters) {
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
    std::vector<vd::SceneObject*> roots;
    for (int i = 0; i < fighters; ++i) {
      vd::SceneObject* f = vd::Instantiate(*prefab);
      f->GetTransform().SetPosition({i * 1.2f - 0.6f * (fighters - 1), 0, 0});
      roots.push_back(f);
    }
    runner->Frames(4, 0.02);
    for (auto* f : roots) {
      for (auto* v : f->GetComponentsInChildren<game::CharacterVoxel>()) v->Break();
    }
  }
  ~Broken() {
    runner.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  double Step() {
    auto start = std::chrono::steady_clock::now();
    runner->Frame(0.02);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_BrokenFighterFirst2s(benchmark::State& state) {
  std::vector<double> medians, maxima;
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<Broken>(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    std::vector<double> steps;
    for (int i = 0; i < 100; ++i) steps.push_back(b->Step());
    state.PauseTiming();
    medians.push_back(Median(steps));
    maxima.push_back(*std::max_element(steps.begin(), steps.end()));
    state.counters["bodies"] = b->runner->GetEngine().Module<vd::PhysicsWorld>()->GetStats().bodies;
    b.reset();
    state.ResumeTiming();
  }
  state.counters["median_frame_ms"] = Median(medians);
  state.counters["max_frame_ms"] = Median(maxima);
}
BENCHMARK(BM_BrokenFighterFirst2s)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
