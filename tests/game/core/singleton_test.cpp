/*
 * Runs singleton components in a real engine and checks which copy holds the slot after loads,
 * unloads, activation and destruction. Small probe components record what happened: whether the
 * registration hook ran, what an early lookup found, how many copies were accepted. The tests
 * build objects from scene text or by hand, then compare the holder with those records.
 * Destruction is deferred, so a test runs a frame between requesting it and checking that the slot
 * is empty. The counters are static and outlive an engine, so they are zeroed before use.
 */
#include "fixtures/engine_fixture.h"
#include "game/core/singleton.h"
#include "game/ui/ui_manager.h"

#include <gtest/gtest.h>

namespace {

class TestManager : public game::Singleton<TestManager> {
  VD_TYPE(TestManager, game::Singleton<TestManager>)
 public:
  static inline int registrations = 0;
  int id = 0;
  static void Describe(vd::TypeBuilder<TestManager>& t) { t.Field("id", &TestManager::id); }

 protected:
  // Counts registrations rather than creations: with two copies in a scene the count stays 1,
  // because the copy that gives way never reaches this hook.
  void OnRegisterInstance() override { ++registrations; }
};
VD_REGISTER(TestManager)

// Looks the manager up from its own creation hook, before a later copy is created.
class EarlyCaller : public vd::Component {
  VD_TYPE(EarlyCaller, vd::Component)
 public:
  TestManager* found = nullptr;

 protected:
  // The "Early" scene lists this object before the manager, so the lookup runs while the manager
  // has not yet had its own creation hook.
  void OnCreate() override { found = TestManager::I(); }
};
VD_REGISTER(EarlyCaller)

class TestRunner : public game::SelfCreatingSingleton<TestRunner> {
  VD_TYPE(TestRunner, game::SelfCreatingSingleton<TestRunner>)
};
VD_REGISTER(TestRunner)

// The slot's two rules for managers that register themselves: the latest copy replaces the
// one before, or the first keeps the slot and a later copy destroys its own object.
class LatestCopy : public vd::Component, public game::InstanceSlot<LatestCopy> {
  VD_TYPE(LatestCopy, vd::Component)

 protected:
  // This class makes no release call, yet the last test expects the slot to read null once the
  // holder is destroyed.
  void OnCreate() override { TakeSlot(this); }
};
VD_REGISTER(LatestCopy)

class FirstCopy : public vd::Component, public game::InstanceSlot<FirstCopy> {
  VD_TYPE(FirstCopy, vd::Component)
 public:
  static inline int served = 0;

 protected:
  void OnCreate() override {
    if (ClaimSlotOrDestroy(this)) ++served;
  }
  // Also runs for a copy that lost the claim, so releasing must leave the slot alone when another
  // copy holds it.
  void OnDestroyed() override { ReleaseSlot(this); }
};
VD_REGISTER(FirstCopy)

class Singletons : public ::testing::Test {
 protected:
  void SetUp() override { TestManager::registrations = 0; }
  // For id 1 the object is named "m1" and its component carries the reflected field id = 1, which
  // is how a test tells afterwards which copy won.
  std::string Manager(int id, bool needDestroy, bool active = true) {
    return R"({"id": "m)" + std::to_string(id) + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "TestManager", "id": )" + std::to_string(id) + R"(, "m_IsNeedDestroy": )" +
           (needDestroy ? "true" : "false") + "}]}";
  }
  fixtures::EngineFixture f;
};

TEST_F(Singletons, NoCopyGivesNoneAndCreatesNothing) {
  EXPECT_EQ(TestManager::I(), nullptr);
  EXPECT_EQ(TestManager::I(), nullptr);
  EXPECT_EQ(f.GetEngine().Objects().ObjectCount(), 0);
}

TEST_F(Singletons, TheFirstCopyRegistersAndLaterCopiesDestroyTheirObject) {
  f.WriteScene("Two", R"({"objects": [)" + Manager(1, false) + "," + Manager(2, false) + "]}");
  ASSERT_NE(f.LoadScene("Two"), nullptr);
  ASSERT_NE(TestManager::I(), nullptr);
  EXPECT_EQ(TestManager::I()->id, 1);
  EXPECT_EQ(vd::FindAllByType<TestManager>().size(), 1u);
  EXPECT_EQ(TestManager::registrations, 1);
  EXPECT_TRUE(TestManager::I()->GetObject().GetScene()->IsSurvivalArea());
}

TEST_F(Singletons, TheFlagDecidesWhetherAnInstanceOutlivesItsScene) {
  struct Case {
    bool needDestroy;
    int idAfterReload;
  };
  // With false, manager 1 outlives S1, so manager 2 finds the slot taken and goes: id 1. With
  // true, manager 1 goes with S1 and manager 2 registers: id 2.
  for (Case c : {Case{false, 1}, Case{true, 2}}) {
    // A new engine for each case keeps the survivor of the first case from holding the slot in the
    // second.
    fixtures::EngineFixture g;
    TestManager::registrations = 0;
    g.WriteScene("S1", R"({"objects": [)" + Manager(1, c.needDestroy) + "]}");
    g.WriteScene("S2", R"({"objects": [)" + Manager(2, c.needDestroy) + "]}");
    ASSERT_NE(g.LoadScene("S1"), nullptr);
    g.GetEngine().Scenes().UnloadAsync("S1");
    ASSERT_NE(g.LoadScene("S2"), nullptr);
    g.Frames(1);
    ASSERT_NE(TestManager::I(), nullptr);
    EXPECT_EQ(TestManager::I()->id, c.idAfterReload) << "m_IsNeedDestroy " << c.needDestroy;
    EXPECT_EQ(vd::FindAllByType<TestManager>().size(), 1u);
  }
}

TEST_F(Singletons, ACopyFoundBeforeItsCreationNeitherSurvivesNorRegistersAgain) {
  f.WriteScene("Early",
               R"({"objects": [{"id": "e", "components": [{"type": "EarlyCaller"}]},)" + Manager(1, false) + "]}");
  ASSERT_NE(f.LoadScene("Early"), nullptr);
  auto* early = vd::FindByType<EarlyCaller>();
  ASSERT_NE(early->found, nullptr);
  EXPECT_EQ(early->found, TestManager::I());
  // The early lookup already put this copy in the slot, so its own creation skips registration:
  // the hook does not run and the object stays in its scene, although its flag asks to outlive it.
  EXPECT_EQ(TestManager::registrations, 0);
  EXPECT_FALSE(TestManager::I()->GetObject().GetScene()->IsSurvivalArea());
}

TEST_F(Singletons, InactiveCopiesAreNotFoundUntilActivated) {
  f.WriteScene("Off", R"({"objects": [)" + Manager(1, false, false) + "]}");
  ASSERT_NE(f.LoadScene("Off"), nullptr);
  EXPECT_EQ(TestManager::I(), nullptr);
  // Activation triggers the creation hook that was held back while the object was off, hence one
  // registration afterwards.
  for (auto* o : f.GetEngine().Objects().AllObjects()) o->SetActive(true);
  EXPECT_NE(TestManager::I(), nullptr);
  EXPECT_EQ(TestManager::registrations, 1);
}

TEST_F(Singletons, DestroyingAnotherCopyKeepsTheRegisteredOne) {
  vd::SceneObject* a = vd::CreateObject("a");
  a->AddComponent<TestManager>()->id = 1;
  TestManager* first = TestManager::I();
  vd::SceneObject* b = vd::CreateObject("b");
  b->AddComponent<TestManager>();
  f.Frames(1);
  EXPECT_EQ(TestManager::I(), first);
  vd::Destroy(a);
  f.Frames(1);
  EXPECT_EQ(TestManager::I(), nullptr) << "the reference is cleared and nothing is created";
}

TEST_F(Singletons, SelfCreatingMakesExactlyOneObjectNamedAfterTheClass) {
  TestRunner* r = TestRunner::Instance();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetObject().Name(), "TestRunner");
  EXPECT_EQ(TestRunner::Instance(), r);
  // A scene comes and goes to show that the runner is not tied to the life of a loaded scene.
  f.WriteScene("Any", R"({"objects": [{"id": "x"}]})");
  ASSERT_NE(f.LoadScene("Any"), nullptr);
  f.GetEngine().Scenes().UnloadAsync("Any");
  f.Frames(2);
  EXPECT_EQ(TestRunner::Instance(), r);
  EXPECT_EQ(vd::FindAllByType<TestRunner>().size(), 1u);
}

TEST_F(Singletons, ManagersTakeTheSlotByTheirOwnRule) {
  auto* a = vd::CreateObject("a")->AddComponent<LatestCopy>();
  EXPECT_EQ(LatestCopy::Registered(), a);
  auto* b = vd::CreateObject("b")->AddComponent<LatestCopy>();
  EXPECT_EQ(LatestCopy::Registered(), b) << "the latest copy replaces";
  // Destroys the holder b while a is still alive, so an empty slot proves that a replaced copy
  // does not move back in.
  vd::Destroy(&b->GetObject());
  f.Frames(1);
  EXPECT_EQ(LatestCopy::Registered(), nullptr) << "the one before is not taken back";

  // SetUp resets only the TestManager counter, so this one is zeroed here.
  FirstCopy::served = 0;
  vd::SceneObject* first = vd::CreateObject("first");
  auto* c = first->AddComponent<FirstCopy>();
  vd::SceneObject* later = vd::CreateObject("later");
  later->AddComponent<FirstCopy>();
  EXPECT_EQ(FirstCopy::Registered(), c);
  EXPECT_TRUE(later->IsDestroyRequested()) << "a later copy destroys its own object";
  EXPECT_EQ(FirstCopy::served, 1);
  f.Frames(1);
  EXPECT_EQ(FirstCopy::Registered(), c) << "its destruction leaves the first in place";
  vd::Destroy(first);
  f.Frames(1);
  EXPECT_EQ(FirstCopy::Registered(), nullptr);
  auto* d = vd::CreateObject("next")->AddComponent<FirstCopy>();
  EXPECT_EQ(FirstCopy::Registered(), d) << "a free slot is taken again";

  // The panel manager replaces the one before.
  auto* ui1 = vd::CreateObject("ui1")->AddComponent<game::UIManager>();
  auto* ui2 = vd::CreateObject("ui2")->AddComponent<game::UIManager>();
  EXPECT_NE(ui1, ui2);
  EXPECT_EQ(game::UIManager::I(), ui2);
}

}  // namespace
