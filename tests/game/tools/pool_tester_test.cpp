// The pool testers, driven by frames: members requested at the first frame, sent into the
// ball of radius 5, back in the pool once their particles have died; the local tester's own
// pool and its root's moves.
#include "engine/render/particle_system.h"
#include "engine/scene/scene.h"
#include "fixtures/engine_fixture.h"
#include "game/core/particle_pool.h"
#include "game/tools/pool_tester.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

using game::LocalPoolTester;
using game::ParticlePoolSO;
using game::PoolTester;

class PoolTesters : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three files refer to each other by path: the scene names the pool, and the pool names
    // its factory. They are written before a test loads the scene.
    f.WriteContent("assets/test/Factory.json", R"({"type": "ParticleFactorySO"})");
    f.WriteContent("assets/test/Pool.json", R"({"type": "ParticlePoolSO", "_factory": "assets/test/Factory.json"})");
    f.WriteScene("Testers", R"({"objects": [
      {"id": "t", "name": "PoolTester", "components": [{"type": "PoolTester", "_pool": "assets/test/Pool.json"}]}]})");
  }
  // Lists the members in use as well as those waiting, since both hang under the pool's root. A
  // pool that has no root yet gives an empty list.
  static std::vector<vd::ParticleSystem*> Members(ParticlePoolSO& pool) {
    std::vector<vd::ParticleSystem*> out;
    if (vd::Transform* root = pool.Root()) {
      for (vd::Transform* c : root->Children()) out.push_back(c->GetObject().GetComponent<vd::ParticleSystem>());
    }
    return out;
  }
  // A member counts as in use when its own object is switched on; one that has gone back to the
  // pool is switched off.
  static int Active(const std::vector<vd::ParticleSystem*>& members) {
    int n = 0;
    for (auto* m : members) n += m->GetObject().ActiveSelf() ? 1 : 0;
    return n;
  }
  fixtures::EngineFixture f;
};

TEST_F(PoolTesters, TenMembersPlayAndComeBackOnceTheirParticlesHaveDied) {
  vd::Scene* scene = f.LoadScene("Testers");
  ASSERT_NE(scene, nullptr);
  // The checks rely on this load giving the same pool that the tester in the scene uses, not a
  // second copy.
  auto* pool = f.GetEngine().Assets().Load<ParticlePoolSO>("assets/test/Pool.json");
  ASSERT_NE(pool, nullptr);
  f.Frames(1);
  // An empty pool makes all ten on demand, in the first frame.
  auto members = Members(*pool);
  ASSERT_EQ(members.size(), 10u);
  EXPECT_EQ(Active(members), 10);
  EXPECT_TRUE(pool->Available.empty());
  for (auto* m : members) {
    // The small margin allows for float rounding on a point that lies on the surface of the ball.
    EXPECT_LE(glm::length(m->GetTransform().Position()), PoolTester::kRadius + 1e-4f);
    EXPECT_TRUE(m->IsPlaying());
  }
  // Half of them have particles that outlive the emission.
  for (size_t i = 0; i < 5; ++i) {
    // Only the first five get particles that live for 1.5 s; the other five have nothing to wait
    // for once their emission ends.
    members[i]->startLifetime = 1.5f;
    members[i]->Emit(3);
  }

  f.Runner().AdvanceGameTime(members[0]->duration + 0.05);
  EXPECT_EQ(Active(members), 5) << "the members without particles are back after their duration";
  EXPECT_EQ(pool->Available.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(members[i]->GetObject().ActiveSelf()) << i;
    // These members have stopped but are still out of the pool, so the return waits for the last
    // particle and not just for the end of the emission.
    EXPECT_FALSE(members[i]->IsEmitting()) << "stopped, its particles live on";
    EXPECT_GT(members[i]->ParticleCount(), 0);
  }

  // Carries the time past the 1.5 s that the particles live.
  f.Runner().AdvanceGameTime(0.6);
  EXPECT_EQ(Active(members), 0);
  ASSERT_EQ(pool->Available.size(), 10u);
  // Taken before the request, which removes a member from the pool. The pool works as a stack,
  // last in and first out.
  vd::ParticleSystem* lastReturned = pool->Available.back().Get();
  EXPECT_EQ(pool->Request(), lastReturned) << "a later request gets the last returned one first";
}

TEST_F(PoolTesters, TheLocalTesterMakesItsPoolAndMovesTheRootAwayAndBack) {
  f.WriteScene("Local",
               R"({"objects": [{"id": "l", "name": "LocalTester", "components": [{"type": "LocalPoolTester"}]}]})");
  ASSERT_NE(f.LoadScene("Local"), nullptr);
  auto* tester = vd::FindByType<LocalPoolTester>();
  ASSERT_NE(tester, nullptr);
  EXPECT_TRUE(tester->GetObject().GetScene()->IsSurvivalArea()) << "its object survives scene loads";
  f.Frames(1);
  ParticlePoolSO* pool = tester->Pool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Name(), "LocalTester");
  EXPECT_EQ(pool->GetFactory(), tester->Factory());
  vd::Transform* root = pool->Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Parent(), &tester->GetTransform());
  auto members = Members(*pool);
  // The two in use come out of the five that were made in advance, so three are left waiting.
  EXPECT_EQ(members.size(), 5u) << "prewarmed with 5, of which 2 are in use";
  EXPECT_EQ(Active(members), 2);
  EXPECT_EQ(pool->Available.size(), 3u);

  // Stops just short of the move at 2 s. The next 0.2 s crosses it, and a further 2.0 s crosses
  // the move back at 4 s.
  f.Runner().AdvanceGameTime(1.9);
  EXPECT_EQ(root->Parent(), &tester->GetTransform());
  EXPECT_EQ(Active(members), 0) << "both came back after their duration";
  f.Runner().AdvanceGameTime(0.2);
  EXPECT_EQ(root->Parent(), nullptr) << "at the top of the scene after 2 s";
  f.Runner().AdvanceGameTime(2.0);
  EXPECT_EQ(root->Parent(), &tester->GetTransform()) << "and back 2 s later";
}

TEST_F(PoolTesters, ATesterWithoutAPoolWarnsAndDoesNothing) {
  // The component has no _pool entry, so the tester starts without a pool.
  f.WriteScene("Bare", R"({"objects": [{"id": "t", "name": "Bare", "components": [{"type": "PoolTester"}]}]})");
  vd::LogCapture log;
  ASSERT_NE(f.LoadScene("Bare"), nullptr);
  // Two frames run but only one warning is expected, so it is not repeated with each frame.
  f.Frames(2);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "PoolTester on Bare: no particle pool"), 1);
}

}  // namespace
