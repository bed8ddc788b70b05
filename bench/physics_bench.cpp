// Physics step costs in the two heavy moments of a duel, on one core.
//
//   Duel frame: two fighters of 1,200 kinematic 0.1-unit cubes each (the shared humanoid
//     cloud), every cube moved every frame, and four kinematic weapon triggers: one frame of
//     0.02 s, that is one fixed step (sync, broadphase, simulation, trigger contacts). The cube
//     writes happen outside the timed part.
//   Broken bodies: the same 2,400 cubes turned dynamic over a floor, where they were: the
//     steps of the first 2 s, and steps once they sleep.
//   Spread drop: 2,400 cubes dropped from a spread grid (no cube touching another), for
//     comparison with the packed fighters.
//   Asleep beside a moving fighter: the sleeping heap while a living fighter moves.
//
// Per-step medians and maxima are reported as counters (milliseconds).
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "fixtures/engine_fixture.h"
#include "fixtures/physics_scenes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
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

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void Report(benchmark::State& state, const std::vector<double>& steps) {
  state.counters["median_ms"] = Percentile(steps, 0.5);
  state.counters["p90_ms"] = Percentile(steps, 0.9);
  state.counters["max_ms"] = Percentile(steps, 1.0);
}

vd::PhysicsWorld& World(fixtures::EngineFixture& f) { return *f.GetEngine().Module<vd::PhysicsWorld>(); }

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
  auto pose = [&] {
    t += static_cast<float>(kStep);
    fixtures::PoseVoxelFighter(a, t);
    fixtures::PoseVoxelFighter(b, t);
  };
  for (int i = 0; i < 10; ++i) {
    pose();
    f.Runner().Frame(kStep);
  }
  ContactCounter::count = 0;
  std::vector<double> steps;
  for (auto _ : state) {
    state.PauseTiming();
    pose();
    state.ResumeTiming();
    auto start = Clock::now();
    f.Runner().Frame(kStep);
    steps.push_back(Ms(start));
  }
  Report(state, steps);
  state.counters["contacts_per_step"] = static_cast<double>(ContactCounter::count) / static_cast<double>(steps.size());
  state.counters["trigger_overlaps"] = World(f).GetStats().overlaps;
}
BENCHMARK(BM_DuelFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Making both fighters (2,400 cubes join the world in the first step) and destroying them.
void BM_DuelBuildAndTearDown(benchmark::State& state) {
  for (auto _ : state) {
    fixtures::EngineFixture f;
    MakeFloor();
    auto a = fixtures::MakeVoxelFighter({-0.55f, 0, 0}, 90, kCubes, 1, true);
    auto b = fixtures::MakeVoxelFighter({0.55f, 0, 0}, -90, kCubes, 2, true);
    f.Runner().Frame(kStep);
    vd::DestroyImmediately(a.root);
    vd::DestroyImmediately(b.root);
  }
}
BENCHMARK(BM_DuelBuildAndTearDown)->Unit(benchmark::kMillisecond)->Iterations(5);

// 2,400 dynamic cubes over a floor: the two fighters broken where they stood, or a spread grid.
struct Heap {
  fixtures::EngineFixture f;
  fixtures::VoxelFighter a, b;
  explicit Heap(bool spread) {
    MakeFloor();
    a = fixtures::MakeVoxelFighter({-0.55f, 0, 0}, 90, kCubes, 1, false);
    b = fixtures::MakeVoxelFighter({0.55f, 0, 0}, -90, kCubes, 2, false);
    if (spread) {
      int i = 0;
      for (auto* fighter : {&a, &b}) {
        for (auto* c : fighter->cubes) {
          c->GetTransform().SetPosition({0.2f * static_cast<float>(i % 49) - 4.8f,
                                         0.3f + 0.1f * static_cast<float>(i % 7),
                                         0.2f * static_cast<float>(i / 49) - 4.8f});
          ++i;
        }
      }
    }
    f.Runner().Frame(kStep);
    fixtures::BreakVoxelFighter(a);
    fixtures::BreakVoxelFighter(b);
  }
  // Steps until every cube sleeps; the seconds it took, or a negative number when it did not
  // within `limit` seconds.
  double Settle(double limit) {
    for (int i = 1; i <= static_cast<int>(limit / kStep); ++i) {
      f.Runner().Frame(kStep);
      if (World(f).GetStats().awakeBodies == 0) return i * kStep;
    }
    return -1;
  }
};

void First2s(benchmark::State& state, bool spread) {
  std::vector<double> medians, maxima;
  for (auto _ : state) {
    state.PauseTiming();
    auto heap = std::make_unique<Heap>(spread);
    state.ResumeTiming();
    std::vector<double> steps;
    for (int i = 0; i < 100; ++i) {
      auto start = Clock::now();
      heap->f.Runner().Frame(kStep);
      steps.push_back(Ms(start));
    }
    state.PauseTiming();
    medians.push_back(Percentile(steps, 0.5));
    maxima.push_back(Percentile(steps, 1.0));
    auto stats = World(heap->f).GetStats();
    state.counters["awake_after_2s"] = stats.awakeBodies;
    state.counters["pairs_after_2s"] = stats.pairs;
    heap.reset();
    state.ResumeTiming();
  }
  state.counters["median_ms"] = Percentile(medians, 0.5);
  state.counters["max_ms"] = Percentile(maxima, 0.5);
}

void Asleep(benchmark::State& state, bool spread) {
  Heap heap(spread);
  state.counters["seconds_to_sleep"] = heap.Settle(60);
  state.counters["awake"] = World(heap.f).GetStats().awakeBodies;
  std::vector<double> steps;
  for (auto _ : state) {
    auto start = Clock::now();
    heap.f.Runner().Frame(kStep);
    steps.push_back(Ms(start));
  }
  Report(state, steps);
}

// Destroying the broken fighters' cubes after 2 s of falling (a scene reload after a death);
// the destruction alone is timed.
void BM_BrokenBodiesTearDown(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto heap = std::make_unique<Heap>(false);
    for (int i = 0; i < 100; ++i) heap->f.Runner().Frame(kStep);
    state.ResumeTiming();
    vd::DestroyImmediately(heap->a.root);
    vd::DestroyImmediately(heap->b.root);
    state.PauseTiming();
    heap.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BrokenBodiesTearDown)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BrokenBodiesFirst2s(benchmark::State& state) { First2s(state, false); }
void BM_BrokenBodiesAsleep(benchmark::State& state) { Asleep(state, false); }
void BM_SpreadDropFirst2s(benchmark::State& state) { First2s(state, true); }
void BM_SpreadDropAsleep(benchmark::State& state) { Asleep(state, true); }
BENCHMARK(BM_BrokenBodiesFirst2s)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BrokenBodiesAsleep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SpreadDropFirst2s)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SpreadDropAsleep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The sleeping spread heap while a living fighter moves next to it: the steps cannot be
// skipped, so this is what sleeping bodies cost in a running duel.
void BM_AsleepBesideMovingFighter(benchmark::State& state) {
  Heap heap(true);
  heap.Settle(60);
  auto c = fixtures::MakeVoxelFighter({0, 0, 7}, 180, kCubes, 3, true);
  float t = 0;
  std::vector<double> steps;
  for (auto _ : state) {
    state.PauseTiming();
    t += static_cast<float>(kStep);
    fixtures::PoseVoxelFighter(c, t);
    state.ResumeTiming();
    auto start = Clock::now();
    heap.f.Runner().Frame(kStep);
    steps.push_back(Ms(start));
  }
  Report(state, steps);
  state.counters["awake"] = World(heap.f).GetStats().awakeBodies;
}
BENCHMARK(BM_AsleepBesideMovingFighter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
