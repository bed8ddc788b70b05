/*
 * Borrows particle systems from a pool and gives them back when they have burnt out. One coroutine
 * takes a member through its whole stay, and both testers start it once for each non-null member
 * they get, so the members run side by side. PoolTester uses a pool set from outside, while
 * LocalPoolTester builds its own and moves its root about while the members are playing. Objects
 * can disappear during a wait, so the Refs are tested again after each one.
 */
#include "game/tools/pool_tester.h"

#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/world.h"

#include <glm/geometric.hpp>

namespace game {

// Draws points in the enclosing cube until one lies in the ball, which favours no direction. (0.9,
// 0.9, 0) has a squared length of 1.62 and is drawn again; (0.5, 0.5, 0.5) has 0.75 and is kept.
// The ball fills about 52% of the cube, so two draws are typical.
vd::Vec3 RandomInsideUnitSphere() {
  for (;;) {
    vd::Vec3 p(vd::Random::Range(-1.0f, 1.0f), vd::Random::Range(-1.0f, 1.0f), vd::Random::Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

namespace {

std::vector<vd::ParticleSystem*> WithChildren(vd::ParticleSystem& p) {
  return p.GetObject().GetComponentsInChildren<vd::ParticleSystem>(true);
}

bool IsAlive(vd::ParticleSystem& p) {
  for (vd::ParticleSystem* s : WithChildren(p)) {
    if (s->ParticleCount() > 0) return true;
  }
  return false;
}

}  // namespace

// Both Refs are taken by value: a coroutine keeps its own copies across the waits, where a
// reference to a caller's temporary would dangle.
vd::Routine RunPooledParticle(vd::Ref<vd::ParticleSystem> p, vd::Ref<ParticlePoolSO> pool) {
  if (!p) co_return;
  // Placed before Play, so that the first particles already start at the new point.
  p->GetTransform().SetPosition(RandomInsideUnitSphere() * PoolTester::kRadius);
  p->Play();
  co_await vd::WaitSeconds(p->duration);
  if (!p) co_return;
  // Particles already out live out their lives.
  for (vd::ParticleSystem* s : WithChildren(*p)) s->Stop(false);
  // Checked once a frame. (A capturing predicate in the wait would be destroyed twice by g++ 12.)
  while (p && IsAlive(*p)) co_await vd::NextFrame();
  // The loop also ends when the system is gone, so it is tested once more before it is handed
  // back.
  if (p && pool) pool->Return(p.Get());
}

void PoolTester::Describe(vd::TypeBuilder<PoolTester>& t) { t.Field("_pool", &PoolTester::_pool); }
VD_REGISTER(PoolTester)

void PoolTester::OnFirstFrame() {
  ParticlePoolSO* pool = _pool.Get();
  if (!pool) {
    vd::Log::Warning("PoolTester on {}: no particle pool", GetObject().Name());
    return;
  }
  // No prewarming: the pool makes missing members on demand.
  for (vd::ParticleSystem* p : pool->Request(kRequested)) {
    if (p) StartRoutine(RunPooledParticle(vd::Ref<vd::ParticleSystem>(p), _pool));
  }
}

void LocalPoolTester::Describe(vd::TypeBuilder<LocalPoolTester>& t) {
  t.Field("_initialPoolSize", &LocalPoolTester::_initialPoolSize);
}
VD_REGISTER(LocalPoolTester)

void LocalPoolTester::OnCreate() { vd::SurviveSceneLoads(&GetObject()); }

void LocalPoolTester::OnFirstFrame() { StartRoutine(IE_LocalPool()); }

vd::Routine LocalPoolTester::IE_LocalPool() {
  vd::AssetStore& assets = vd::Engine::Current().Assets();
  _factory = vd::Ref<ParticleFactorySO>(assets.Create<ParticleFactorySO>(GetObject().Name() + "Factory"));
  _pool = vd::Ref<ParticlePoolSO>(assets.Create<ParticlePoolSO>(GetObject().Name()));
  // Factory and parent are set before Prewarm, which is the first step that needs new members.
  _pool->SetFactory(_factory.Get());
  _pool->SetParent(&GetTransform());
  _pool->Prewarm(_initialPoolSize);
  for (vd::ParticleSystem* p : _pool->Request(kRequested)) {
    if (p) StartRoutine(RunPooledParticle(vd::Ref<vd::ParticleSystem>(p), _pool));
  }
  co_await vd::WaitSeconds(kParentWait);
  // The root moves at 2 s and again at 4 s, and each time the pool is tested first, as it may have
  // gone during the wait.
  if (_pool) _pool->SetParent(nullptr);
  co_await vd::WaitSeconds(kParentWait);
  if (_pool) _pool->SetParent(&GetTransform());
}

}  // namespace game
