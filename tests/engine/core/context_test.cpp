// The engine's core stands on its own: the object registry, the routine runner and the delayed
// calls run on a plain clock with no engine; modules are found by type; and asking for the
// running engine when none runs stops with one clear message.
#include "fixtures/engine_fixture.h"

#include "engine/app/engine.h"
#include "engine/core/context.h"
#include "engine/core/module.h"
#include "engine/object/object_system.h"
#include "engine/routine/delayed_calls.h"
#include "engine/routine/routine.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/time/time.h"

#include "../object/probe.h"

#include <gtest/gtest.h>

namespace {

// Empty types that serve only as lookup keys. The derived one shows that a registered base is not
// handed out for a type built on it.
struct First : vd::EngineModule {};
struct Second : vd::EngineModule {};
struct Derived : First {};

TEST(ModuleSet, FindsEachModuleByItsOwnType) {
  vd::ModuleSet set;
  First first;
  Second second;
  EXPECT_EQ(set.Find<First>(), nullptr) << "an empty set";
  // The set is given plain pointers to modules that live on this test's stack; clearing it only
  // forgets them.
  set.Put(vd::ModuleKey<Second>(), &second);
  EXPECT_EQ(set.Find<First>(), nullptr);
  EXPECT_EQ(set.Find<Second>(), &second);
  set.Put(vd::ModuleKey<First>(), &first);
  EXPECT_EQ(set.Find<First>(), &first);
  EXPECT_EQ(set.Find<Derived>(), nullptr) << "a type is found under its own key only";
  set.Clear();
  EXPECT_EQ(set.Find<Second>(), nullptr);
}

TEST(ModuleSet, AnEngineFindsItsRegisteredAndAddedModules) {
  fixtures::EngineFixture f;
  vd::Engine& engine = f.GetEngine();
  EXPECT_EQ(engine.Module<First>(), nullptr);
  auto added = std::make_unique<Second>();
  // Taken before the move, as the unique pointer is empty once the engine owns the module.
  Second* raw = added.get();
  engine.AddModule(std::move(added));
  EXPECT_EQ(engine.Module<Second>(), raw);
  EXPECT_EQ(vd::FindRunningModule<Second>(), raw) << "the running engine's modules";
  EXPECT_EQ(&vd::CurrentContext("test"), &engine.Context());
}

TEST(ModuleSet, NoEngineRunningFindsNoModule) {
  // The test means nothing if an engine is left over from elsewhere, so it stops here in that
  // case.
  ASSERT_FALSE(vd::Engine::HasCurrent());
  EXPECT_FALSE(vd::HasCurrentContext());
  EXPECT_EQ(vd::FindRunningModule<First>(), nullptr);
  EXPECT_EQ(vd::Time::Delta(), 0.0f) << "time stands still";
  EXPECT_EQ(vd::FindByType<probes::Probe>(), nullptr);
}

TEST(ObjectCore, RunsOnAPlainClockWithoutAnEngine) {
  // The trace is shared between tests, so entries left by an earlier one must go first.
  probes::Trace().clear();
  vd::FrameClock clock;
  // The clock comes first because the others are built on it, and the object system comes last.
  // They are destroyed in the reverse order.
  vd::RoutineScheduler routines(clock);
  vd::DelayedCalls calls(clock);
  vd::ObjectSystem objects(routines, calls);

  vd::SceneObject* o = objects.Create("Probe", nullptr);
  auto* probe = o->AddComponent<probes::Probe>();
  probe->recordFrames = false;
  int steps = 0;
  // The lambda is kept in a variable because the routine reads its captures through it on every
  // resume. A temporary would be gone after the first step.
  auto count = [&]() -> vd::Routine {
    for (;;) {
      ++steps;
      co_await vd::WaitSeconds(0.05f);
    }
  };
  probe->StartRoutine(count());
  probe->CallLater("Ping", 0.1f);
  EXPECT_EQ(steps, 1) << "the first step runs inside the start";

  for (int i = 0; i < 6; ++i) {
    // The clock moves first, so that routines and delayed calls are checked against the new time.
    clock.BeginFrame(0.02);
    objects.RunFirstFrames();
    routines.ResumeDue(clock.Frame(), clock.Now(), clock.RealNow());
    calls.RunDue(clock.Now(), clock.Frame());
  }
  // The first wait is due at 0.05 s and is met by the frame at 0.06 s. The next counts from there,
  // is due at 0.11 s and is met at 0.12 s, which makes three steps with the one at the start.
  EXPECT_EQ(steps, 3) << "resumed at 0.06 s and 0.12 s of this clock";
  EXPECT_EQ(probes::Trace(), (std::vector<std::string>{"p.create", "p.enable", "p.first", "p.Ping"}));

  o->SetActive(false);
  // The routine loops for ever, so nothing but the deactivation can have ended it.
  EXPECT_EQ(routines.CountFor(probe), 0) << "deactivating stops its routines";
  vd::Destroy(o);
  // Destroy only marks the object; it leaves the registry in this call.
  objects.RunDeferredDestroys();
  EXPECT_EQ(objects.ObjectCount(), 0);
}

TEST(EngineCurrentDeathTest, WithNoEngineFailsWithOneMessage) {
  // In this style the child process runs the test afresh instead of going on from a fork, which
  // matters when other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_FALSE(vd::Engine::HasCurrent());
  // The expected text is a regular expression, hence the escaped brackets.
  EXPECT_DEATH(vd::Engine::Current(), "Engine::Current\\(\\) was called with no engine running");
  EXPECT_DEATH(vd::CreateObject("Orphan"), "CreateObject needs a running engine, and none runs");
}

}  // namespace
