/*
 * Checks how pools create, hand out, take back and lose their members, for transforms built from a
 * prefab and for particle systems. A pool asks its factory for new members, keeps the waiting ones
 * in Available and parents them under a root object named after the pool. Request takes from the
 * back of that list and activates the member, and Return deactivates it and puts it back.
 * PoolManager prewarms the pool asset it refers to and carries its root, which ties the waiting
 * members to the manager's scene.
 */
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "fixtures/engine_fixture.h"
#include "game/core/pool_manager.h"
#include "game/core/transform_pool.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class Pools : public ::testing::Test {
 protected:
  // The assets form a chain: the pool names the factory and the factory names the prefab, so
  // loading the pool alone is enough to get a working one.
  void SetUp() override {
    f.WriteContent("prefabs/Bullet.json",
                   R"({"root": {"id": "b", "name": "Bullet", "transform": {"position": [1, 0, 0]}}})");
    f.WriteContent("assets/bullet_factory.json",
                   R"({"type": "TransformFactorySO", "_template": "prefabs/Bullet.json"})");
    f.WriteContent("assets/bullet_pool.json",
                   R"({"type": "TransformPoolSO", "_factory": "assets/bullet_factory.json"})");
  }
  // Loaded by path, and the pool's name, seen in the root object and in the log, is the file name
  // without its extension.
  TransformPoolSO* Pool() { return f.GetEngine().Assets().Load<TransformPoolSO>("assets/bullet_pool.json"); }
  fixtures::EngineFixture f;
};

TEST_F(Pools, PrewarmedMembersWaitInactiveUnderOneRootAndComeBackLastFirst) {
  TransformPoolSO* pool = Pool();
  ASSERT_NE(pool, nullptr);
  pool->Prewarm(5);
  ASSERT_EQ(pool->Available.size(), 5u);
  vd::Transform* root = pool->Available[0]->Parent();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetObject().Name(), "bullet_pool");
  for (auto& m : pool->Available) {
    EXPECT_EQ(m->Parent(), root);
    EXPECT_FALSE(m->GetObject().ActiveSelf());
  }
  // Noted before any request, because Request removes entries from Available.
  vd::Transform* lastCreated = pool->Available.back().Get();
  std::vector<vd::Transform*> got;
  // Five requests use up the prewarmed members, and the sixth makes the pool create one more.
  for (int i = 0; i < 6; ++i) got.push_back(pool->Request());
  EXPECT_EQ(got[0], lastCreated);
  for (auto* m : got) EXPECT_TRUE(m->GetObject().ActiveSelf());
  EXPECT_EQ(root->ChildCount(), 6) << "the sixth is new and also waits under the root";

  pool->Return(got[2]);
  EXPECT_FALSE(got[2]->GetObject().ActiveSelf());
  EXPECT_EQ(pool->Request(), got[2]) << "a returned member is the next one requested";
}

TEST_F(Pools, FaultsAreGuarded) {
  TransformPoolSO* pool = Pool();
  vd::LogCapture logs;
  pool->Prewarm(2);
  // The second call is refused with a warning, so the pool holds 2 members and not 4.
  pool->Prewarm(2);
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "Pool bullet_pool has already been prewarmed."), 1);
  EXPECT_EQ(pool->Available.size(), 2u);

  vd::Transform* m = pool->Request();
  pool->Return(m);
  // Listing the member a second time would let two later requests receive the same object.
  pool->Return(m);
  EXPECT_EQ(pool->Available.size(), 2u) << "a double return is ignored";
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "returned twice"), 1);

  // Members destroyed behind the pool's back are dropped at request time.
  vd::Destroy(&pool->Available.back()->GetObject());
  // The destroyed member was at the back, where the next request looks first, so the pool has to
  // pass over it to reach the live one.
  f.Frames(1);
  vd::Transform* alive = pool->Request();
  ASSERT_NE(alive, nullptr);
  EXPECT_TRUE(alive->GetObject().ActiveSelf());

  // A factory of another kind leaves the pool without one; it hands out nothing.
  struct OtherFactory : IFactory<vd::Transform> {
    vd::Transform* Create() override { return nullptr; }
  } other;
  pool->SetFactory(&other);
  EXPECT_EQ(pool->GetFactory(), nullptr);
  // With no waiting member left, the request has to turn to the factory, which is now null.
  pool->Available.clear();
  EXPECT_EQ(pool->Request(), nullptr);
  EXPECT_EQ(logs.Count(vd::LogLevel::Error, "has no factory"), 1);
}

TEST_F(Pools, PoolManagerPrewarmsOnceAndTheUnloadedPoolTakesItsRootAlong) {
  f.WriteScene("Managers", R"({"objects": [
    {"id": "m", "components": [{"type": "PoolManager", "m_IsNeedDestroy": true, "_bossBulletPool": "assets/bullet_pool.json"}]},
    {"id": "m2", "components": [{"type": "PoolManager", "m_IsNeedDestroy": true, "_bossBulletPool": "assets/bullet_pool.json"}]}
  ]})");
  f.WriteScene("Keep", R"({"objects": [{"id": "k", "name": "Keeper"}]})");
  // Loaded first so that a scene remains after Managers is unloaded, with an object that can adopt
  // the member in use.
  ASSERT_NE(f.LoadScene("Keep"), nullptr);
  ASSERT_NE(f.LoadScene("Managers"), nullptr);
  PoolManager* pm = PoolManager::I();
  ASSERT_NE(pm, nullptr);
  // Ref turns false once its target is destroyed, which lets the test ask about the pool and its
  // members after the unload, when raw pointers would dangle.
  vd::Ref<TransformPoolSO> pool(pm->BossBulletPool());
  EXPECT_EQ(pool->Available.size(), 10u) << "the second manager does not prewarm again";
  vd::Transform* root = pool->Available[0]->Parent();
  // Being a child of the manager, the root and the members waiting under it are destroyed together
  // with the manager's object.
  EXPECT_EQ(root->Parent(), &pm->GetTransform());

  // One member in use, moved into another scene; one waiting.
  vd::Transform* inUse = pool->Request();
  // Relies on the first listed transform being Keeper's.
  vd::Transform* keeper = &vd::FindAllByType<vd::Transform>().front()->GetObject().GetTransform();
  // Leaving the pool's root is what lets this member outlive the unload.
  inUse->SetParent(keeper);
  vd::Ref<vd::Transform> inUseRef(inUse), waiting(pool->Available[0].Get());

  f.GetEngine().Scenes().UnloadAsync("Managers");
  f.Frames(2);
  EXPECT_FALSE(pool) << "the pool goes with the last scene that used it";
  EXPECT_FALSE(waiting);
  EXPECT_TRUE(inUseRef) << "members in use elsewhere are not destroyed";

  ASSERT_NE(f.LoadScene("Managers"), nullptr);
  EXPECT_EQ(PoolManager::I()->BossBulletPool()->Available.size(), 10u) << "a reloaded pool prewarms again";
}

}  // namespace

#include "game/core/particle_pool.h"

namespace {

TEST(ParticlePools, MakeEmptyObjectsWithAParticleSystem) {
  fixtures::EngineFixture f;
  auto* factory = f.GetEngine().Assets().Create<game::ParticleFactorySO>("fx_factory");
  auto* pool = f.GetEngine().Assets().Create<game::ParticlePoolSO>("fx_pool");
  // The pool was created in code and not read from JSON, so its factory has to be set before
  // Prewarm.
  pool->SetFactory(factory);
  pool->Prewarm(3);
  ASSERT_EQ(pool->Available.size(), 3u);
  vd::ParticleSystem* p = pool->Request();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetObject().Name(), "ParticleSystem");
  EXPECT_TRUE(p->GetObject().ActiveSelf());
  EXPECT_EQ(p->GetTransform().Parent()->GetObject().Name(), "fx_pool");
}

}  // namespace
