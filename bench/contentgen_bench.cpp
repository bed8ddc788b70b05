// The generator runs at every build that changes it, so it has to stay quick.
#include "contentgen/export.h"
#include "contentgen/skins.h"

#include <benchmark/benchmark.h>

namespace {

// The rig is fetched before the loop, so only the building of the bodies is timed.
void BuildAllSkins(benchmark::State& state) {
  const auto& rig = contentgen::HumanoidRig();
  for (auto _ : state) benchmark::DoNotOptimize(contentgen::BuildAllSkins(rig));
}
BENCHMARK(BuildAllSkins)->Unit(benchmark::kMillisecond);

// One iteration converts every body and dumps it to text, so the time is for the whole set, not
// for one skin.
void SkinsToJson(benchmark::State& state) {
  const auto& rig = contentgen::HumanoidRig();
  const auto bodies = contentgen::BuildAllSkins(rig);
  for (auto _ : state)
    for (const auto& b : bodies) benchmark::DoNotOptimize(contentgen::SkinToJson(rig, b).dump());
}
BENCHMARK(SkinsToJson)->Unit(benchmark::kMillisecond);

// The bodies are built once up front, which keeps their cost out of the rendering time.
void RenderContactSheet(benchmark::State& state) {
  const auto bodies = contentgen::BuildAllSkins(contentgen::HumanoidRig());
  for (auto _ : state) benchmark::DoNotOptimize(contentgen::RenderContactSheet(bodies));
}
BENCHMARK(RenderContactSheet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
