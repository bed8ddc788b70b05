/*
 * Checks ray casts and overlap queries against a column of three boxes that is built anew before
 * each test. No test here steps the engine, so the queries themselves must take in colliders just
 * created or moved. Expected distances follow from the box faces: the box at height 6 has its top
 * at 6.5, which is 3.5 below a ray starting at 10.
 */
#include "physics_test.h"

#include "engine/scene/world.h"

#include <algorithm>

namespace physics_test {
namespace {

using fixtures::Motion;
using fixtures::ShapeDef;

class QueryTest : public PhysicsTest {
 protected:
  // Three unit boxes on the ray down the y axis at heights 6, 3 and 0: a trigger on the handle
  // layer, a kinematic body on the voxel layer, a static box on layer 0.
  void SetUp() override {
    ShapeDef top;
    top.name = "Top";
    top.position = {0, 6, 0};
    top.trigger = true;
    top.layer = fixtures::kHandleLayer;
    Make(top);
    ShapeDef middle;
    middle.name = "Middle";
    middle.motion = Motion::Kinematic;
    middle.position = {0, 3, 0};
    middle.layer = fixtures::kVoxelLayer;
    Make(middle);
    ShapeDef bottom;
    bottom.name = "Bottom";
    bottom.position = {0, 0, 0};
    Make(bottom);
  }
};

TEST_F(QueryTest, RayCastReportsTheNearestHitAllowed) {
  struct Case {
    const char* what;
    uint32_t mask;
    vd::TriggerHits triggers;
    float maxDistance;
    const char* expected;  // null: no hit
    float distance;
  };
  const uint32_t all = vd::kAllLayers;
  const uint32_t noHandles = ~vd::physics::LayerBit(fixtures::kHandleLayer);
  const Case cases[] = {
      {"triggers are hit by default", all, vd::TriggerHits::Include, 100, "Top", 10 - 6.5f},
      {"unless asked not to", all, vd::TriggerHits::Ignore, 100, "Middle", 10 - 3.5f},
      {"a mask without the trigger's layer", noHandles, vd::TriggerHits::Include, 100, "Middle", 10 - 3.5f},
      {"a mask of one layer", vd::physics::LayerBit(0), vd::TriggerHits::Include, 100, "Bottom", 10 - 0.5f},
      {"an empty mask", 0, vd::TriggerHits::Include, 100, nullptr, 0},
      {"too short", all, vd::TriggerHits::Include, 3, nullptr, 0},
      {"just long enough", all, vd::TriggerHits::Ignore, 6.6f, "Middle", 10 - 3.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vd::RayHit hit;
    // The direction has length 2 on purpose: distances must still come out in world units. The
    // limit of 6.6 reaches Middle's top, 6.5 away, while the limit of 3 stops short of Top at 3.5.
    bool found = World().RayCast({0, 10, 0}, {0, -2, 0}, hit, c.maxDistance, c.mask, c.triggers);
    // A mismatch has to end the test here, because the lines below read through hit.object.
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.object->Name(), c.expected);
    EXPECT_EQ(hit.collider, hit.object->GetComponent<vd::Collider>());
    // Bottom has no rigid body, so both sides are null for it.
    EXPECT_EQ(hit.body, hit.object->GetComponent<vd::RigidBody>());
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.y, 10 - c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
  }
}

TEST_F(QueryTest, RayCastSeesTransformsAsTheyAreNow) {
  vd::SceneObject* middle = nullptr;
  for (auto* o : f.GetEngine().Objects().AllObjects()) {
    if (o->Name() == "Middle") middle = o;
  }
  ASSERT_NE(middle, nullptr);
  middle->GetTransform().SetPosition({0, 8, 0});  // no step in between
  vd::RayHit hit;
  // Top is a trigger and has to be ignored; Middle's top face is now at 8.5, hence the distance of
  // 1.5.
  ASSERT_TRUE(World().RayCast({0, 10, 0}, {0, -1, 0}, hit, 100, vd::kAllLayers, vd::TriggerHits::Ignore));
  EXPECT_EQ(hit.object, middle);
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

TEST_F(QueryTest, RayCastRejectsAZeroDirection) {
  vd::RayHit hit;
  EXPECT_FALSE(World().RayCast({0, 10, 0}, {0, 0, 0}, hit));
  EXPECT_EQ(hit.collider, nullptr);
}

TEST_F(QueryTest, OverlapFindsEachColliderOnce) {
  auto names = [](const std::vector<vd::Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->GetObject().Name());
    // Sorting makes the result independent of the order of the query but keeps duplicates, so a
    // collider reported twice fails the comparison.
    std::sort(out.begin(), out.end());
    return out;
  };
  using Names = std::vector<std::string>;
  // The sphere spans 3.3 to 5.7 and dips 0.2 into both Middle (top at 3.5) and Top (bottom at
  // 5.5). With radius 0.5 it spans 4 to 5 and fits in the gap.
  EXPECT_EQ(names(World().OverlapSphere({0, 4.5f, 0}, 1.2f)), (Names{"Middle", "Top"}));
  EXPECT_EQ(names(World().OverlapSphere({0, 4.5f, 0}, 1.2f, vd::kAllLayers, vd::TriggerHits::Ignore)), Names{"Middle"});
  EXPECT_EQ(names(World().OverlapSphere({0, 4.5f, 0}, 0.5f)), Names{});
  // The second argument holds half extents: 1.5 plus or minus 1.2 spans 0.3 to 2.7 and reaches
  // both boxes. Taken as a full size it would span 0.9 to 2.1 and touch neither.
  EXPECT_EQ(names(World().OverlapBox({0, 1.5f, 0}, {0.2f, 1.2f, 0.2f})), (Names{"Bottom", "Middle"}));
  EXPECT_EQ(names(World().OverlapBox({0, 1.5f, 0}, {0.2f, 1.2f, 0.2f}, vd::Quat(1, 0, 0, 0), vd::physics::LayerBit(0))),
            Names{"Bottom"});
}

}  // namespace
}  // namespace physics_test
