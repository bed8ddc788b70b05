// Physics step costs in the two heavy moments of a duel.
//
//   Duel frame: two fighters of 1,200 kinematic 0.1-unit cubes each, every cube moved every
//     frame, and four kinematic weapon triggers: one frame of 0.02 s (one fixed step: sync,
//     broadphase, trigger contacts). The cube writes happen outside the timed part.
//   Broken bodies: the same 2,400 cubes turned dynamic over a floor; the median step over the
//     first 2 s, and steps once everything sleeps.
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "fixtures/engine_fixture.h"
#include "fixtures/physics_scenes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kStep = 0.02;  // one fixed step per frame
constexpr int kCubes = 1200;

class ContactCounter : public vd::Component {
  VD_TYPE(ContactCounter, vd::Component)
 public:
  static inline long long count = 0;

 protected:
  void OnTriggerContact(vd::Collider&) override { ++count; }
};
VD_REGISTER(ContactCounter)

[[maybe_unused]] const bool kQuiet = [] {
  vd::Log::SetStderrLevel(vd::LogLevel::Warning);
  return true;
}();

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void MakeFloor() {
  fixtures::ShapeDef floor;
  floor.name = "Floor";
  floor.position = {0, -0.5f, 0};
  floor.size = {20, 1, 20};
  fixtures::MakeShape(floor);
}

void BM_DuelFrame(benchmark::State& state) {
  fixtures::EngineFixture f;
  MakeFloor();
  auto a = fixtures::MakeVoxelFighter({-0.55f, 0, 0}, 90, kCubes, 1, true);
  auto b = fixtures::MakeVoxelFighter({0.55f, 0, 0}, -90, kCubes, 2, true);
  for (auto* w : a.weapons) w->AddComponent<ContactCounter>();
  for (auto* w : b.weapons) w->AddComponent<ContactCounter>();
  float t = 0;
  for (int i = 0; i < 10; ++i) {
    t += static_cast<float>(kStep);
    fixtures::PoseVoxelFighter(a, t);
    fixtures::PoseVoxelFighter(b, t);
    f.Runner().Frame(kStep);
  }
  ContactCounter::count = 0;
  long long frames = 0;
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    t += static_cast<float>(kStep);
    fixtures::PoseVoxelFighter(a, t);
    fixtures::PoseVoxelFighter(b, t);
    state.ResumeTiming();
    auto start = Clock::now();
    f.Runner().Frame(kStep);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    ++frames;
  }
  auto stats = f.GetEngine().Module<vd::PhysicsWorld>()->GetStats();
  state.counters["median_ms"] = Median(times);
  std::sort(times.begin(), times.end());
  state.counters["p90_ms"] = times[times.size() * 9 / 10];
  state.counters["max_ms"] = times.back();
  state.counters["contacts_per_frame"] = static_cast<double>(ContactCounter::count) / static_cast<double>(frames);
  state.counters["pairs"] = stats.pairs;
  state.counters["overlaps"] = stats.overlaps;
}
BENCHMARK(BM_DuelFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Breaks both fighters over a floor and steps 2 s.
struct Broken {
  fixtures::EngineFixture f;
  fixtures::VoxelFighter a, b;
  Broken() {
    MakeFloor();
    a = fixtures::MakeVoxelFighter({-0.55f, 0, 0}, 90, kCubes, 1, false);
    b = fixtures::MakeVoxelFighter({0.55f, 0, 0}, -90, kCubes, 2, false);
    f.Runner().Frame(kStep);
    fixtures::BreakVoxelFighter(a);
    fixtures::BreakVoxelFighter(b);
  }
};

void BM_BrokenBodiesFirst2s(benchmark::State& state) {
  std::vector<double> medians, maxima;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Broken>();
    state.ResumeTiming();
    std::vector<double> times;
    for (int i = 0; i < 100; ++i) {
      auto start = Clock::now();
      scene->f.Runner().Frame(kStep);
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    medians.push_back(Median(times));
    maxima.push_back(*std::max_element(times.begin(), times.end()));
    state.PauseTiming();
    auto stats = scene->f.GetEngine().Module<vd::PhysicsWorld>()->GetStats();
    state.counters["awake_after_2s"] = stats.awakeBodies;
    state.counters["pairs_after_2s"] = stats.pairs;
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["median_step_ms"] = Median(medians);
  state.counters["max_step_ms"] = Median(maxima);
}
BENCHMARK(BM_BrokenBodiesFirst2s)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BrokenBodiesAsleep(benchmark::State& state) {
  Broken scene;
  auto* physics = scene.f.GetEngine().Module<vd::PhysicsWorld>();
  int settle = 0;
  while (physics->GetStats().awakeBodies > 0 && settle < 3000) {
    scene.f.Runner().Frame(kStep);
    ++settle;
  }
  state.counters["seconds_to_sleep"] = settle * kStep;
  state.counters["awake"] = physics->GetStats().awakeBodies;
  for (auto _ : state) scene.f.Runner().Frame(kStep);
}
BENCHMARK(BM_BrokenBodiesAsleep)->Unit(benchmark::kMicrosecond);

// The sleeping pile while one living fighter moves next to it: the step cannot be skipped.
void BM_AsleepBesideMovingFighter(benchmark::State& state) {
  Broken scene;
  auto* physics = scene.f.GetEngine().Module<vd::PhysicsWorld>();
  for (int i = 0; i < 3000 && physics->GetStats().awakeBodies > 0; ++i) scene.f.Runner().Frame(kStep);
  auto c = fixtures::MakeVoxelFighter({0, 0, 4}, 180, kCubes, 3, true);
  float t = 0;
  for (auto _ : state) {
    state.PauseTiming();
    t += static_cast<float>(kStep);
    fixtures::PoseVoxelFighter(c, t);
    state.ResumeTiming();
    scene.f.Runner().Frame(kStep);
  }
  state.counters["awake"] = physics->GetStats().awakeBodies;
}
BENCHMARK(BM_AsleepBesideMovingFighter)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
