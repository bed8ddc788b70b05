// A duel frame of two generated fighters facing each other in the headless runner (animation,
// the voxel placement every other frame, one physics step with the cubes' kinematic bodies),
// unarmed and then each holding a weapon set with its triggers on the cubes of its own body.
#include "fixtures/fighter_fixture.h"

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "game/data/weapon_config.h"

#include <benchmark/benchmark.h>

namespace {

void DuelFrame(benchmark::State& state, bool armed) {
  vd::Log::SetStderrLevel(vd::LogLevel::Error);
  fixtures::FighterFixture f(false);
  f.LoadScene("PersistentManagers");
  game::Character* player = f.SpawnFighter(game::TypeSkin::Knight, {-0.9f, 0, 0}, vd::math::FromEuler({0, 90, 0}));
  game::Character* enemy = f.SpawnFighter(game::TypeSkin::Viking, {0.9f, 0, 0}, vd::math::FromEuler({0, -90, 0}));
  f.Runner().Frames(2);
  if (armed) {
    player->SelectWeapon(game::TypeWeapon::Sword_Shield_1);
    enemy->SelectWeapon(game::TypeWeapon::Double_Gun);
  }
  f.Runner().Frames(10);
  for (auto _ : state) f.Runner().Frame(1.0 / 60.0);
  const auto stats = vd::PhysicsWorld::Current()->GetStats();
  state.counters["triggers"] = stats.triggers;
  state.counters["overlaps"] = stats.overlaps;
}

void BM_DuelFrameUnarmed(benchmark::State& state) { DuelFrame(state, false); }
void BM_DuelFrameArmed(benchmark::State& state) { DuelFrame(state, true); }
BENCHMARK(BM_DuelFrameUnarmed)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DuelFrameArmed)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
