// The voxel body's skinning shape: 1,500 vertices, four 4x4 matrix blends each, batch size 1.
// Goal: at most 50 us on the pool, and within 2x of the same loop on one thread.
#include "engine/jobs/job_system.h"
#include "fixtures/skinning_data.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

constexpr int kVertices = 1500;

void BM_SkinOneThread(benchmark::State& state) {
  fixtures::SkinningData d = fixtures::MakeSkinningData(kVertices);
  for (auto _ : state) {
    for (int i = 0; i < kVertices; ++i) d.SkinVertex(i);
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinOneThread)->Unit(benchmark::kMicrosecond);

void BM_SkinParallelFor(benchmark::State& state) {
  fixtures::SkinningData d = fixtures::MakeSkinningData(kVertices);
  vd::JobSystem& jobs = vd::JobSystem::Shared();
  const int batch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    jobs.ParallelFor(kVertices, batch, [&d](int i) { d.SkinVertex(i); });
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
  state.counters["workers"] = jobs.WorkerCount();
}
BENCHMARK(BM_SkinParallelFor)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

// For comparison: a pool of three workers, where sharing out 1,500 light items costs less.
void BM_SkinParallelForThreeWorkers(benchmark::State& state) {
  fixtures::SkinningData d = fixtures::MakeSkinningData(kVertices);
  static vd::JobSystem jobs(3);
  for (auto _ : state) {
    jobs.ParallelFor(kVertices, 1, [&d](int i) { d.SkinVertex(i); });
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinParallelForThreeWorkers)->Unit(benchmark::kMicrosecond);

// As in the game: one job per frame, so the workers have gone to sleep before each one.
void BM_SkinParallelForAfterIdle(benchmark::State& state) {
  fixtures::SkinningData d = fixtures::MakeSkinningData(kVertices);
  vd::JobSystem& jobs = vd::JobSystem::Shared();
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    state.ResumeTiming();
    jobs.ParallelFor(kVertices, 1, [&d](int i) { d.SkinVertex(i); });
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinParallelForAfterIdle)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_SkinOneThreadAfterIdle(benchmark::State& state) {
  fixtures::SkinningData d = fixtures::MakeSkinningData(kVertices);
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    state.ResumeTiming();
    for (int i = 0; i < kVertices; ++i) d.SkinVertex(i);
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinOneThreadAfterIdle)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
