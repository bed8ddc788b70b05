// The fighters' layers as the game's physics.json pairs them, by their names: the cubes meet the
// weapons and the broken pieces; the rag dolls, the handles and the pieces keep out of each
// other's way and of the weapons'; all of them meet the stage (layer 0).
#include "fixtures/engine_fixture.h"

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "game/fighters/fighter_layers.h"

#include <gtest/gtest.h>

namespace {

namespace layers = game::layers;

TEST(FighterLayers, ThePhysicsContentPairsThemByName) {
  vd::LogCapture log;
  fixtures::EngineFixture f;
  auto* world = f.GetEngine().Module<vd::PhysicsWorld>();
  ASSERT_TRUE(world);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "physics.json"), 0) << "every name is a layer's";
  for (const layers::NamedLayer& l : layers::kNamed) EXPECT_EQ(vd::LayerNamed(l.name), l.layer) << l.name;
  struct Pair {
    int a, b;
    bool meet;
  };
  const Pair pairs[] = {
      {layers::kVoxel, layers::kVoxel, true},
      {layers::kVoxel, layers::kWeapon, true},
      {layers::kVoxel, layers::kRagdoll, false},
      {layers::kVoxel, layers::kDebris, true},
      {layers::kWeapon, layers::kRagdoll, false},
      {layers::kWeapon, layers::kHandle, false},
      {layers::kWeapon, layers::kDebris, false},
      {layers::kRagdoll, layers::kRagdoll, false},
      {layers::kRagdoll, 0, true},
      {layers::kHandle, layers::kDebris, false},
      {layers::kDebris, 0, true},
      {layers::kDebris, layers::kDebris, true},
  };
  for (const Pair& p : pairs) EXPECT_EQ(world->LayersCollide(p.a, p.b), p.meet) << p.a << " and " << p.b;
}

}  // namespace
