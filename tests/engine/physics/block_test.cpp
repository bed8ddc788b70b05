// What a fighter's break needs of the physics world: blocks of box colliders that collide as
// one box and still answer for each collider, many bodies switched or removed in one frame,
// and neighbours that do not touch making no contact work.
#include "physics_test.h"

#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace physics_test {
namespace {

using fixtures::Motion;
using fixtures::ShapeDef;
using vd::Vec3;

// A 2x2x2 block of 0.09 cubes on a 0.1 grid: a merging body above eight box colliders.
struct Block {
  vd::SceneObject* root = nullptr;
  std::vector<vd::SceneObject*> cubes;
};

Block MakeBlock(Vec3 at, bool merge = true) {
  Block b;
  b.root = vd::CreateObject("Block");
  b.root->GetTransform().SetPosition(at);
  auto* rb = b.root->AddComponent<vd::RigidBody>();
  rb->SetMass(0.4f);
  rb->SetMergeBoxes(merge);
  for (int i = 0; i < 8; ++i) {
    ShapeDef d;
    d.name = "Cube" + std::to_string(i);
    d.size = Vec3(0.09f);
    d.position = Vec3((i & 1) ? 0.05f : -0.05f, (i & 2) ? 0.05f : -0.05f, (i & 4) ? 0.05f : -0.05f);
    d.parent = &b.root->GetTransform();
    b.cubes.push_back(fixtures::MakeShape(d));
  }
  return b;
}

void MakeFloor() {
  ShapeDef floor;
  floor.name = "Floor";
  floor.position = {0, -0.5f, 0};
  floor.size = {20, 1, 20};
  fixtures::MakeShape(floor);
}

class Blocks : public PhysicsTest {};

TEST_F(Blocks, AMergedBlockFallsAndRestsAsOneBox) {
  MakeFloor();
  Block b = MakeBlock({0, 1, 0});
  Step(100);
  EXPECT_NEAR(Body(b.root)->Position().y, 0.095f, 0.01f) << "its bottom on the floor";
  // Its cubes went with it, as they stood in it.
  const Vec3 c0 = b.cubes[0]->GetTransform().Position(), c7 = b.cubes[7]->GetTransform().Position();
  EXPECT_NEAR(glm::distance(c0, c7), glm::length(Vec3(0.1f)), 1e-3f);
  EXPECT_EQ(World().GetStats().bodies, 1);
}

TEST_F(Blocks, RaysAndTriggersMeetTheCubeWhereTheyTouchTheBlock) {
  Block b = MakeBlock({0, 1, 0});
  Body(b.root)->SetKinematic(true);
  Step();
  // A ray from the +x side at the height and depth of cube 3 (+x, +y, -z).
  vd::RayHit hit;
  ASSERT_TRUE(World().RayCast({1, 1.05f, -0.05f}, {-1, 0, 0}, hit));
  EXPECT_EQ(hit.object, b.cubes[3]);
  EXPECT_EQ(hit.body, Body(b.root));
  EXPECT_NEAR(hit.point.x, 0.095f, 0.01f);
  ASSERT_TRUE(World().RayCast({-0.05f, 3, 0.05f}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object, b.cubes[6]) << "from above at (-x, +z)";
  // A small trigger touching the block at the (+x, -y, +z) corner meets cube 5 alone.
  ShapeDef blade;
  blade.name = "Blade";
  blade.motion = Motion::Kinematic;
  blade.trigger = true;
  blade.size = Vec3(0.04f);
  blade.position = {0.1f, 0.9f, 0.1f};
  ContactProbe* probe = Probe(Make(blade));
  ContactProbe* cube = Probe(b.cubes[5]);
  ContactProbe* block = Probe(b.root);
  Step(2);
  EXPECT_EQ(probe->begins, std::vector<std::string>{"Cube5"});
  EXPECT_EQ(cube->begins, std::vector<std::string>{"Blade"}) << "the cube hears it too";
  EXPECT_EQ(block->begins, std::vector<std::string>{"Blade"}) << "and its body's object";
}

TEST_F(Blocks, CollidersThatDoNotShareAxesStayACompound) {
  Block b = MakeBlock({0, 1, 0});
  Body(b.root)->SetKinematic(true);
  // Cube 7 (+x, +y, +z) turned by 45 degrees: its edge juts out past the other cubes' faces.
  b.cubes[7]->GetTransform().SetLocalRotation(vd::math::FromEuler({0, 45, 0}));
  Step();
  vd::RayHit hit;
  ASSERT_TRUE(World().RayCast({1, 1.05f, 0.05f}, {-1, 0, 0}, hit));
  EXPECT_EQ(hit.object, b.cubes[7]);
  EXPECT_NEAR(hit.point.x, 0.05f + 0.045f * std::sqrt(2.0f), 0.005f) << "its own turned box, not one around all";
}

TEST_F(Blocks, ManyBodiesSwitchedInOneFrameAllFallFromRest) {
  MakeFloor();
  std::vector<vd::SceneObject*> cubes;
  for (int i = 0; i < 200; ++i) {
    ShapeDef d;
    d.name = "C";
    d.motion = Motion::Kinematic;
    d.size = Vec3(0.09f);
    d.position = {0.1f * (i % 10), 1 + 0.1f * (i / 10 % 2), 0.1f * (i / 20)};
    cubes.push_back(Make(d));
  }
  Step();
  for (auto* c : cubes) Body(c)->SetKinematic(false);
  // Switched back before any step: it never moves (the last one, with nothing above it).
  Body(cubes.back())->SetKinematic(true);
  for (auto* c : cubes) {
    EXPECT_EQ(Body(c)->Velocity(), Vec3(0)) << "no push";
  }
  Step(30);
  int fell = 0;
  for (size_t i = 0; i + 1 < cubes.size(); ++i) fell += cubes[i]->GetTransform().Position().y < 0.95f;
  EXPECT_EQ(fell, 199);
  EXPECT_NEAR(cubes.back()->GetTransform().Position().y, 1.1f, 1e-6f);
  EXPECT_EQ(World().GetStats().dynamicBodies, 199);
}

TEST_F(Blocks, BodiesRemovedInBulkLeaveTheWorldAtOnceAndTheRestGoesOn) {
  MakeFloor();
  std::vector<vd::SceneObject*> cubes;
  for (int i = 0; i < 100; ++i) {
    ShapeDef d;
    d.name = "C" + std::to_string(i);
    d.motion = Motion::Dynamic;
    d.size = Vec3(0.09f);
    d.position = {0.2f * (i % 10), 0.5f, 0.2f * (i / 10)};
    cubes.push_back(Make(d));
  }
  Step(5);
  // A trigger's contact handler disables every other body, as a death inside a hit does.
  ShapeDef blade;
  blade.name = "Blade";
  blade.motion = Motion::Kinematic;
  blade.trigger = true;
  blade.size = Vec3(0.05f);
  blade.position = cubes[0]->GetTransform().Position();
  ContactProbe* probe = Probe(Make(blade));
  probe->onContact = [&](vd::Collider&) {
    for (size_t i = 0; i < cubes.size(); i += 2) Body(cubes[i])->SetEnabled(false);
  };
  Step();
  ASSERT_FALSE(probe->begins.empty());
  vd::RayHit hit;
  const Vec3 removed = cubes[2]->GetTransform().Position(), kept = cubes[3]->GetTransform().Position();
  ASSERT_TRUE(World().RayCast(removed + Vec3(0, 2, 0), {0, -1, 0}, hit));
  EXPECT_EQ(hit.object, cubes[2]);
  EXPECT_EQ(hit.body, nullptr) << "without its body the collider is static";
  int dynamic = 0;
  for (auto* c : cubes) dynamic += Body(c)->IsActiveAndEnabled();
  EXPECT_EQ(World().GetStats().dynamicBodies, dynamic) << dynamic;
  Step(60);
  EXPECT_NEAR(cubes[3]->GetTransform().Position().y, 0.045f, 0.01f) << "the others fell on";
  EXPECT_NEAR(cubes[2]->GetTransform().Position().y, removed.y, 1e-6f);
  (void)kept;
  // Back on, and destroyed in bulk.
  for (size_t i = 0; i < cubes.size(); i += 2) Body(cubes[i])->SetEnabled(true);
  Step(60);
  EXPECT_NEAR(cubes[2]->GetTransform().Position().y, 0.045f, 0.01f);
  for (size_t i = 1; i < cubes.size(); i += 2) vd::DestroyImmediately(cubes[i]);
  Step(2);
  EXPECT_EQ(World().GetStats().bodies, 51) << "the even cubes and the blade";
}

TEST_F(Blocks, NeighboursThatDoNotTouchMakeNoContactWork) {
  // Cubes of 0.09 on a 0.1 grid, as a broken body's neighbours, falling side by side.
  std::vector<vd::SceneObject*> cubes;
  for (int i = 0; i < 27; ++i) {
    ShapeDef d;
    d.name = "C";
    d.motion = Motion::Dynamic;
    d.size = Vec3(0.09f);
    d.position = {0.1f * (i % 3), 5 + 0.1f * (i / 3 % 3), 0.1f * (i / 9)};
    cubes.push_back(Make(d));
  }
  Step(5);
  const auto s = World().GetStats();
  EXPECT_EQ(s.touchingManifolds, 0);
  EXPECT_EQ(s.manifolds, 0) << "their boxes are not padded into each other";
}

}  // namespace
}  // namespace physics_test
