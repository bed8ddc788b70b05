// Cost of the value-animation phase: many moves on their own objects, and the same inside
// sequences.
#include "engine/tween/tween.h"
#include "engine/app/headless.h"
#include "fixtures/engine_fixture.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>

namespace {

// The reference is taken from `fixture`, so `fixture` has to stay declared first: members are
// initialised in declaration order.
struct Bench {
  fixtures::EngineFixture fixture;
  vd::HeadlessRunner& runner = fixture.Runner();
};

// The endless loops keep the moves from running out, so a late frame still has n of them to
// advance. Objects and moves are set up before the timed loop and stay out of the result.
void BM_AdvanceMoves(benchmark::State& state) {
  Bench f;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    vd::Transform* t = &vd::CreateObject("t")->GetTransform();
    vd::tween::MoveTo(t, {1, 2, 3}, 1, {.loops = vd::TweenSettings::kEndless, .loopMode = vd::LoopMode::BackAndForth});
  }
  for (auto _ : state) f.runner.Frame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AdvanceMoves)->Arg(100)->Arg(1000)->Arg(10000);

void BM_AdvanceSequences(benchmark::State& state) {
  Bench f;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    vd::Transform* t = &vd::CreateObject("t")->GetTransform();
    auto s = vd::tween::NewSequence({.loops = vd::TweenSettings::kEndless});
    s.Then(vd::tween::MoveTo(t, {1, 0, 0}, 0.5f))
        .With(vd::tween::ScaleTo(t, 2, 0.5f))
        .Then(vd::tween::MoveTo(t, {0, 0, 0}, 0.5f));
  }
  for (auto _ : state) f.runner.Frame(1.0 / 60.0);
  // Counts sequences, not the three tweens inside each: with an argument of 1000, a frame adds
  // 1000 items for 3000 tweens.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AdvanceSequences)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
