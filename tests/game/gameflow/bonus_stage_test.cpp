// The bonus stage's two small components: a clamp that keeps a body on the lane, and the
// depth scatter of the pick-ups.
#include "fixtures/engine_fixture.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/gameflow/random_position_bonus_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// The body is placed outside the range directly, and a single step must bring it back to the
// nearest edge: 3.5 becomes 2 and -7 becomes -2, while 1.5 is left as it is.
TEST(ClampPosition, PutsABodyPushedPastTheLaneBackAtTheNextStep) {
  fixtures::EngineFixture f;
  // Gravity is off so that nothing but the clamp moves the crate. The exact checks on y and z
  // depend on that.
  f.WriteContent("prefabs/Crate.json", R"({"root": {"name": "Crate", "components": [
    {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
    {"type": "ClampPosition", "_rangeX": [-2, 2]}]}})");
  auto* prefab = f.GetEngine().Assets().Load<vd::Prefab>("prefabs/Crate.json");
  struct Case {
    const char* what;
    float pushedTo;
    float x;
  } cases[] = {{"past the highest x", 3.5f, 2}, {"past the lowest x", -7, -2}, {"inside the lane", 1.5f, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vd::SceneObject* crate = vd::Instantiate(*prefab, {0, 1, 3}, vd::Quat(1, 0, 0, 0));
    // A frame at the starting place comes first, so that the push happens to a crate that is
    // already running.
    f.Runner().Frame(0.02);
    crate->GetTransform().SetPosition({c.pushedTo, 1, 3});
    f.Runner().Frame(0.02);
    EXPECT_FLOAT_EQ(crate->GetTransform().Position().x, c.x);
    EXPECT_FLOAT_EQ(crate->GetTransform().Position().y, 1) << "y stays";
    EXPECT_FLOAT_EQ(crate->GetTransform().Position().z, 3) << "z stays";
    vd::DestroyImmediately(crate);
  }
  // A body that keeps moving out stays within one step's travel of the edge.
  vd::SceneObject* crate = vd::Instantiate(*prefab, {1.9f, 1, 3}, vd::Quat(1, 0, 0, 0));
  f.Runner().Frame(0.02);
  // At 5 units per second a step of 0.02 covers 0.1. From 1.9 the crate reaches the edge in one
  // step, and after that it may stand at most at 2.1, plus a little for rounding.
  crate->GetComponent<vd::RigidBody>()->SetVelocity({5, 0, 0});
  for (int i = 0; i < 10; ++i) {
    f.Runner().Frame(0.02);
    ASSERT_LE(crate->GetTransform().Position().x, 2 + 5 * 0.02f + 1e-4f) << "step " << i;
  }
  // Switched off it lets the body go.
  f.WriteContent("prefabs/Loose.json", R"({"root": {"name": "Loose", "components": [
    {"type": "RigidBody", "useGravity": false}, {"type": "ClampPosition", "_isEnable": false, "_rangeX": [-2, 2]}]}})");
  vd::SceneObject* loose = vd::Instantiate(*f.GetEngine().Assets().Load<vd::Prefab>("prefabs/Loose.json"));
  f.Runner().Frame(0.02);
  // Well past the range's end at 2, so a clamp that ignored its switch would pull the body back.
  loose->GetTransform().SetPosition({5, 0, 0});
  f.Runner().Frames(2, 0.02);
  EXPECT_FLOAT_EQ(loose->GetTransform().Position().x, 5);
}

// Five pick-ups and six depth values, loaded under different seeds.
std::vector<float> DealDepths(unsigned seed, const std::string& positions, int objects = 5) {
  fixtures::EngineOptions o;
  o.seed = seed;
  fixtures::EngineFixture f(o);
  std::string transforms, children;
  for (int i = 0; i < objects; ++i) {
    // The comma goes before every entry except the first, which keeps both lists valid JSON for
    // any number of objects.
    transforms += (i ? ", " : "") + std::string("\"p") + std::to_string(i) + "\"";
    children += (i ? ", " : "") + std::string(R"({"id": "p)") + std::to_string(i) + R"(", "name": "p)" +
                std::to_string(i) + R"(", "transform": {"position": [)" + std::to_string(i) + R"(, 2, -1]}})";
  }
  f.WriteScene("Scatter", R"({"objects": [{"id": "s", "components": [{"type": "RandomPositionBonusObject",
    "_transforms": [)" + transforms +
                              R"(], "_positions": )" + positions + R"(}]}, )" + children + "]}");
  vd::Scene* scene = f.LoadScene("Scatter");
  EXPECT_TRUE(scene);
  if (!scene) return {};
  f.Frames(1);
  std::vector<float> out;
  for (int i = 0; i < objects; ++i) {
    vd::SceneObject* p = nullptr;
    for (vd::SceneObject* root : scene->Roots()) {
      if (root->Name() == "p" + std::to_string(i)) p = root;
    }
    EXPECT_TRUE(p);
    // A pick-up that is not found fails the test and is left out, which shortens the result;
    // callers therefore check the size first.
    if (!p) continue;
    EXPECT_FLOAT_EQ(p->GetTransform().Position().x, static_cast<float>(i)) << "x stays";
    EXPECT_FLOAT_EQ(p->GetTransform().Position().y, 2) << "y stays";
    out.push_back(p->GetTransform().Position().z);
  }
  return out;
}

TEST(RandomPositionBonusObject, EachLoadDealsTheDepthsAfreshEachValueToOnePickup) {
  // One value more than there are pick-ups, so each deal leaves one out, and which one may differ
  // too.
  const std::vector<float> values = {4, 8, 12, 16, 20, 24};
  std::set<std::vector<float>> orders;
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    auto depths = DealDepths(seed, "[4, 8, 12, 16, 20, 24]");
    ASSERT_EQ(depths.size(), 5u);
    std::set<float> distinct(depths.begin(), depths.end());
    EXPECT_EQ(distinct.size(), 5u) << "no value twice";
    for (float d : depths) EXPECT_TRUE(std::find(values.begin(), values.end(), d) != values.end()) << d;
    orders.insert(depths);
  }
  // Only one differing order is asked for, because two seeds may happen to deal the same one.
  EXPECT_GT(orders.size(), 1u) << "a fresh order per load";
}

TEST(RandomPositionBonusObject, FewerDepthsThanPickupsLeaveTheRestInPlace) {
  vd::LogCapture log;
  auto depths = DealDepths(7, "[10, 20]");
  ASSERT_EQ(depths.size(), 5u);
  // -1 is the depth the pick-ups were written with and is not among the values dealt, so it marks
  // those left alone: 5 - 2 = 3.
  EXPECT_EQ(std::count(depths.begin(), depths.end(), -1.0f), 3);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "2 depth values for 5 objects"), 1);
}

}  // namespace
