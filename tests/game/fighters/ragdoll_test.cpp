// The rag doll of the generated fighter: off from the start (kinematic bodies that follow the
// animated bones), switched on for the bonus throw, pushed for exactly one physics step, and
// back where it woke when switched off. Every skin carries one.
#include "fixtures/fighter_fixture.h"

#include "contentgen/humanoid.h"

#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "game/fighters/fighter_layers.h"
#include "game/fighters/ragdoll_controller.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Because a frame and a physics step are equally long, the change in velocity over one Frame call
// is that of a single step, which the force checks rely on.
constexpr double kStep = 0.02;  // one frame, one physics step

class RagdollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fighter = f.SpawnFighter(game::TypeSkin::Blue);
    ASSERT_TRUE(fighter);
    f.Runner().Frames(2, kStep);
    ragdoll = fighter->CurrentSkin()->RagdollController();
    ASSERT_TRUE(ragdoll);
  }
  fixtures::FighterFixture f{true};
  game::Character* fighter = nullptr;
  game::RagdollController* ragdoll = nullptr;
};

TEST_F(RagdollTest, EverySkinHasItsOwnRagdollOnTheBonesWithTheRootOnTheHips) {
  auto* skins = fighter->GetComponent<game::SkinController>();
  std::set<const void*> seen;
  for (game::TypeSkin t : vd::EnumValues<game::TypeSkin>()) {
    SCOPED_TRACE(vd::EnumName(t));
    skins->Init(t);
    game::RagdollController* r = skins->CurrentSkin()->RagdollController();
    ASSERT_TRUE(r);
    // The addresses are collected to show that no two skins share a rag doll: 14 skins must leave
    // 14 different entries.
    seen.insert(r);
    ASSERT_TRUE(r->RootIK());
    EXPECT_EQ(r->RootIK()->GetObject().Name(), "Hips");
    EXPECT_EQ(r->Bodies().size(), 11u);
    EXPECT_EQ(r->Colliders().size(), 11u);
    EXPECT_EQ(r->Anim(), skins->CurrentSkin()->Animator());
    int joints = 0;
    for (auto& b : r->Bodies()) {
      ASSERT_EQ(b->GetObject().Layer(), game::layers::kRagdoll) << b->GetObject().Name();
      EXPECT_TRUE(b->IsKinematic()) << "off while the animator drives the bones";
      if (auto* j = b->GetComponent<vd::CharacterJoint>()) {
        ++joints;
        ASSERT_TRUE(j->ConnectedBody()) << b->GetObject().Name();
        // Eleven bodies with ten joints, each leading to a body higher up, form one tree, so every
        // chain ends at the root body.
        EXPECT_TRUE(b->GetTransform().IsChildOf(&j->ConnectedBody()->GetTransform())) << "joined to a body above it";
      }
    }
    EXPECT_EQ(joints, 10) << "every body but the root hangs from another";
    for (auto& c : r->Colliders()) EXPECT_FALSE(c->Enabled());
  }
  EXPECT_EQ(seen.size(), 14u);
  EXPECT_FALSE(vd::physics::LayersCollide(game::layers::kRagdoll, game::layers::kVoxel))
      << "the bones' colliders pass the cubes";
}

TEST_F(RagdollTest, SwitchedOnPhysicsTakesTheSkeletonAndOneStepOfForcePushesEveryBody) {
  // Fifteen steps pass first, in which the bodies follow the animated bones. Waking must still
  // start them without any velocity from that.
  f.Runner().AdvanceGameTime(0.3, kStep);
  ragdoll->SetActiveRagdoll(true);
  for (auto& b : ragdoll->Bodies()) {
    EXPECT_FALSE(b->IsKinematic());
    EXPECT_EQ(b->Velocity(), vd::Vec3(0)) << "starts from rest";
  }
  for (auto& c : ragdoll->Colliders()) EXPECT_TRUE(c->Enabled());
  EXPECT_FALSE(ragdoll->Anim()->Enabled());

  // The direction is normalized first, so the push is 500 in total: about 224 up and 447 into
  // depth.
  const vd::Vec3 force = glm::normalize(vd::Vec3(0, 1, 2)) * 500.0f;
  ragdoll->AddForce(force);
  f.Runner().Frame(kStep);
  const float gravity = vd::PhysicsWorld::Current()->Gravity().y;
  std::vector<vd::Vec3> first;
  for (auto& b : ragdoll->Bodies()) {
    SCOPED_TRACE(b->GetObject().Name());
    // One step adds force * time / mass plus gravity * time. For a body of mass 2 the z part would
    // be 447 * 0.02 / 2, about 4.5. The slack of a tenth leaves room for the joints, which pass
    // part of the push between neighbours.
    const vd::Vec3 expected = force * static_cast<float>(kStep) / b->Mass() + vd::Vec3(0, gravity * kStep, 0);
    EXPECT_NEAR(glm::length(b->Velocity() - expected), 0, 0.1f * glm::length(expected));
    first.push_back(b->Velocity());
  }
  // The push lasts one step: the next one only adds gravity.
  f.Runner().Frame(kStep);
  for (size_t i = 0; i < first.size(); ++i) {
    // Only z is compared: gravity acts along y, so a push that went on would show here.
    const vd::Vec3 change = ragdoll->Bodies()[i]->Velocity() - first[i];
    EXPECT_NEAR(change.z, 0, 0.15f) << ragdoll->Bodies()[i]->GetObject().Name();
  }
  // The thrown body flies up and into depth, the cubes with it.
  const vd::Vec3 start = ragdoll->RootIK()->Position();
  f.Runner().AdvanceGameTime(0.4, kStep);
  const vd::Vec3 flown = ragdoll->RootIK()->Position() - start;
  EXPECT_GT(flown.z, 1.0f);
  game::CharacterVoxel* body = fighter->CurrentSkin()->CharacterVoxel();
  // Single cubes sit as far out as the hands and feet, so their mean is compared. Cubes left
  // behind would hold it back, as the hips have flown more than 1 in z.
  vd::Vec3 mean(0);
  for (auto& v : body->Voxels()) mean += v->GetTransform().Position();
  mean /= static_cast<float>(body->Voxels().size());
  EXPECT_LT(glm::length(mean - ragdoll->RootIK()->Position()), 0.8f) << "the cubes follow the bones";
}

TEST_F(RagdollTest, SwitchedOffItGoesBackToTheBonesLocalPlaces) {
  // Where the bones were when the rag doll woke: the rig's bind places.
  const contentgen::Rig& rig = contentgen::HumanoidRig();
  std::vector<vd::Vec3> woke;
  // Filled in the order of Bodies(), so one index serves both lists below, and entry 0 is taken as
  // the place of the root.
  for (auto& b : ragdoll->Bodies()) woke.push_back(rig.bones[rig.Find(b->GetObject().Name())].localPosition);
  ragdoll->SetActiveRagdoll(true);
  ragdoll->AddForce({0, 300, 300});
  f.Runner().AdvanceGameTime(0.3, kStep);
  // Makes sure the root has really left its place; otherwise the return checked below would prove
  // nothing.
  EXPECT_GT(glm::length(ragdoll->RootIK()->GetTransform().LocalPosition() - woke[0]), 0.5f);
  ragdoll->SetActiveRagdoll(false);
  // No frame runs in between, so SetActiveRagdoll itself has to put the bones back, not a later
  // animation frame.
  for (size_t i = 0; i < woke.size(); ++i) {
    auto& b = ragdoll->Bodies()[i];
    EXPECT_TRUE(b->IsKinematic());
    EXPECT_NEAR(glm::length(b->GetTransform().LocalPosition() - woke[i]), 0, 1e-5f) << b->GetObject().Name();
  }
  for (auto& c : ragdoll->Colliders()) EXPECT_FALSE(c->Enabled());
  EXPECT_TRUE(ragdoll->Anim()->Enabled());
}

// A rag doll whose root body was never configured takes its first body, with a warning.
TEST(RagdollRoot, AMissingRootFallsBackToTheFirstBody) {
  fixtures::EngineFixture f;
  // The controller is written without any fields, so no root is configured. A holds the only body
  // and is therefore also the first.
  f.WriteContent("prefabs/Doll.json", R"({"root": {"id": "s", "components": [{"type": "RagdollController"}],
    "children": [{"id": "a", "name": "A", "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]}]}})");
  // Started before the prefab is instantiated, so that a warning given while the doll is built is
  // counted too.
  vd::LogCapture log;
  vd::SceneObject* doll = vd::Instantiate(*f.GetEngine().Assets().Load<vd::Prefab>("prefabs/Doll.json"));
  auto* r = doll->GetComponent<game::RagdollController>();
  ASSERT_TRUE(r->RootIK());
  EXPECT_EQ(r->RootIK()->GetObject().Name(), "A");
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "no root body"), 1);
}

}  // namespace
