// The generated stage geometry, as the engine loads it: cube faces wound to face out, a flat
// floor under the duel lane, and nothing standing where the fighters and the traps are.
#include "fixtures/engine_fixture.h"

#include "contentgen/stages.h"
#include "engine/app/engine.h"
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

namespace {

using game::TypeMap;

TEST(StageGeometry, TheFloorUnderTheLaneIsFlatAndFacesUp) {
  fixtures::EngineFixture f;
  for (TypeMap map : vd::EnumValues<TypeMap>()) {
    SCOPED_TRACE(vd::EnumName(map));
    auto* ground = f.GetEngine().Assets().Load<vd::Mesh>(contentgen::StageMeshPath(map, "Ground"));
    ASSERT_TRUE(ground);
    int lane = 0;
    for (size_t i = 0; i < ground->positions.size(); ++i) {
      const vd::Vec3 p = ground->positions[i];
      if (std::abs(p.x) > 7 || std::abs(p.z) > 1.5f) continue;
      // Only the top faces show there, at y = 0, lit from above.
      EXPECT_EQ(p.y, 0.0f);
      EXPECT_GT(ground->normals[i].y, 0.99f);
      ++lane;
    }
    EXPECT_GT(lane, 100);
  }
}

TEST(StageGeometry, NothingStandsOnTheDuelStrip) {
  fixtures::EngineFixture f;
  for (TypeMap map : vd::EnumValues<TypeMap>()) {
    for (const char* part : {"Props", "Ground"}) {
      SCOPED_TRACE(vd::EnumName(map) + " " + part);
      auto* mesh = f.GetEngine().Assets().Load<vd::Mesh>(contentgen::StageMeshPath(map, part));
      ASSERT_TRUE(mesh);
      for (const vd::Vec3& p : mesh->positions) {
        const bool onStrip = std::abs(p.x) < 7.5f && std::abs(p.z) < 1.6f && p.y > 0.001f;
        ASSERT_FALSE(onStrip) << p.x << ", " << p.y << ", " << p.z;
      }
    }
  }
}

TEST(StageGeometry, EveryMapIconHasItsIsland) {
  for (TypeMap map : vd::EnumValues<TypeMap>()) {
    const auto cubes = contentgen::MapIconCubes(map);
    EXPECT_GT(cubes.centres.size(), 200u) << vd::EnumName(map);
    EXPECT_EQ(cubes.centres.size(), cubes.colors.size());
  }
  EXPECT_NE(contentgen::MapIconCubes(TypeMap::Desert).colors, contentgen::MapIconCubes(TypeMap::Forest_Winter).colors);
}

}  // namespace
