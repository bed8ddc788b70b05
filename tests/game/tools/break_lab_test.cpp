// The break lab scene: the largest skin's fighter stands until its break after a second, then
// falls apart on the floor, as one body per rigid block of cubes; every cube stays a hit
// target with its owner.
#include "fixtures/engine_fixture.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "game/fighters/character.h"
#include "game/fighters/character_voxel.h"
#include "game/tools/break_lab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using vd::Vec3;
constexpr double kDt = 1.0 / 60.0;

class BreakLabScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f.LoadScene("BreakLab"));
    lab = vd::FindByType<game::BreakLab>();
    ASSERT_TRUE(lab && lab->Fighter());
    f.Frames(2);
    ASSERT_TRUE(lab->Fighter()->CurrentSkin());
    body = lab->Fighter()->CurrentSkin()->CharacterVoxel();
    ASSERT_TRUE(body);
  }
  std::vector<Vec3> Cubes() const {
    std::vector<Vec3> out;
    for (auto& v : body->Voxels()) out.push_back(v->GetTransform().Position());
    return out;
  }
  void RunUntilBroken(double plus) {
    f.Runner().RunUntil([&] { return lab->IsBroken(); }, 200);
    ASSERT_TRUE(lab->IsBroken());
    f.Runner().AdvanceGameTime(plus, kDt);
  }

  fixtures::EngineFixture f;
  game::BreakLab* lab = nullptr;
  game::CharacterVoxel* body = nullptr;
};

TEST_F(BreakLabScene, TheLargestSkinStandsWholeForASecondThenEveryCubeGoesToPhysics) {
  EXPECT_EQ(lab->Skin(), game::TypeSkin::Samurai);
  EXPECT_GE(body->Voxels().size(), 1000u);
  f.Runner().AdvanceGameTime(0.8, kDt);
  EXPECT_FALSE(body->IsBreak());
  RunUntilBroken(2 * kDt);
  EXPECT_TRUE(body->IsBreak());
  EXPECT_TRUE(lab->Fighter()->IsDie());
  std::set<vd::RigidBody*> bodies;
  for (auto& v : body->Voxels()) {
    ASSERT_EQ(v->GetObject().Tag(), "Voxel");
    ASSERT_EQ(v->Owner(), lab->Fighter());
    auto* collider = v->GetComponent<vd::Collider>();
    ASSERT_TRUE(collider && collider->IsActiveAndEnabled());
    vd::RigidBody* rb = collider->AttachedBody();
    ASSERT_TRUE(rb && !rb->IsKinematic()) << "every cube falls";
    bodies.insert(rb);
  }
  // Blocks of up to eight cubes: far fewer bodies than cubes, and none holds more than eight.
  EXPECT_LT(bodies.size(), body->Voxels().size() / 2);
  for (vd::RigidBody* rb : bodies) EXPECT_LE(rb->GetObject().GetComponentsInChildren<vd::Collider>().size(), 8u);
}

// The look, in numbers: it sags and crumbles where it stood instead of bursting outward, no
// cube goes through the floor or stays in it, and after 1.5 s it lies in a heap.
TEST_F(BreakLabScene, TheBodyFallsApartWhereItStoodAndNothingPassesThroughTheFloor) {
  RunUntilBroken(0);
  const auto start = Cubes();
  auto horizontal = [&](const std::vector<Vec3>& now, size_t i) {
    return glm::length(glm::vec2(now[i].x - start[i].x, now[i].z - start[i].z));
  };
  auto sorted = [](std::vector<float> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  float lowest = 1e9f;
  std::vector<float> at01, at03;
  double t = 0;
  while (t < 1.5) {
    f.Runner().Frame(kDt);
    t += kDt;
    const auto now = Cubes();
    for (const Vec3& p : now) lowest = std::min(lowest, p.y);
    if (at01.empty() && t >= 0.1)
      for (size_t i = 0; i < now.size(); ++i) at01.push_back(horizontal(now, i));
    if (at03.empty() && t >= 0.3)
      for (size_t i = 0; i < now.size(); ++i) at03.push_back(horizontal(now, i));
  }
  at01 = sorted(at01);
  at03 = sorted(at03);
  EXPECT_LT(at01[at01.size() * 9 / 10], 0.05f) << "at 0.1 s nearly every cube is still where it stood";
  EXPECT_LT(at01.back(), 0.1f) << "none flew off";
  EXPECT_LT(at03[at03.size() / 2], 0.05f) << "at 0.3 s most cubes have only fallen";
  // Under the landing heap the lowest blocks are pressed into the floor for a few tenths of a
  // second (the solver's give under a tall stack), by less than two cubes, and come back up.
  EXPECT_GT(lowest, -0.15f) << "a cube went through the floor";
  const auto end = Cubes();
  float startHeight = 0, endHeight = 0, endLowest = 1e9f;
  for (size_t i = 0; i < end.size(); ++i) {
    startHeight += start[i].y;
    endHeight += end[i].y;
    endLowest = std::min(endLowest, end[i].y);
  }
  EXPECT_GT(endLowest, 0.0f) << "a cube stays inside the floor";
  EXPECT_LT(endHeight, 0.35f * startHeight) << "after 1.5 s the body lies in a heap";
}

// Weapons and traps ask a touched cube for its fighter; a broken cube still answers, from
// inside its block.
class TouchRecorder : public vd::Component {
  VD_TYPE(TouchRecorder, vd::Component)
 public:
  std::vector<vd::Ref<vd::Collider>> touched;

 protected:
  void OnTriggerContact(vd::Collider& other) override { touched.emplace_back(&other); }
};
VD_REGISTER(TouchRecorder)

TEST_F(BreakLabScene, ABrokenCubeStillAnswersATriggerWithItsFighter) {
  RunUntilBroken(1.5);
  // A blade-sized trigger on a kinematic body, put down on a cube of the heap.
  const vd::Vec3 at = body->Voxels()[body->Voxels().size() / 2]->GetTransform().Position();
  vd::SceneObject* blade = vd::CreateObject("Blade");
  blade->GetTransform().SetPosition(at);
  auto* rb = blade->AddComponent<vd::RigidBody>();
  rb->SetKinematic(true);
  auto* box = blade->AddComponent<vd::BoxCollider>();
  box->SetSize({0.05f, 0.05f, 0.05f});
  box->SetTrigger(true);
  auto* recorder = blade->AddComponent<TouchRecorder>();
  f.Runner().Frames(2, kDt);
  ASSERT_FALSE(recorder->touched.empty());
  for (auto& c : recorder->touched) {
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetObject().Tag(), "Voxel");
    auto* voxel = c->GetComponent<game::Voxel>();
    ASSERT_TRUE(voxel) << "the cube's own collider, not its block";
    EXPECT_EQ(voxel->Owner(), lab->Fighter());
    EXPECT_LT(glm::distance(voxel->GetTransform().Position(), at), 0.15f) << "a cube where the blade is";
  }
}

}  // namespace
