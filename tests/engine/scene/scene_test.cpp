/*
 * Drives the scene queue one frame at a time and checks what is found, referenced, shared and
 * destroyed at each step. Scenes, prefabs and assets are written as JSON through the fixture,
 * requests go to the scene system, and nothing completes until f.Frames runs, so the order of
 * requests, frames and checks is what each queue test is about. Probe hooks append entries such as
 * "a.create" to the shared Trace list, which tests clear again when only later entries matter. The
 * component and asset types defined here are named by the JSON of the tests that use them.
 */
#include "../object/probe.h"
#include "engine/object/type_builder.h"
#include "fixtures/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using probes::Probe;
using probes::Quiet;
using probes::Trace;

namespace {

// Records, in its creation hook, whether find-by-type already sees another component.
class Seeker : public vd::Component {
  VD_TYPE(Seeker, vd::Component)
 public:
  // Both flags start at the value the test rejects, so a creation hook that never ran cannot pass.
  bool sawQuiet = false;
  bool quietWasCreated = true;

 protected:
  void OnCreate() override {
    Quiet* q = vd::FindByType<Quiet>();
    sawQuiet = q != nullptr;
    // A null q also gives false here, so this flag means something only together with sawQuiet.
    quietWasCreated = q && q->IsCreated();
  }
};
VD_REGISTER(Seeker)

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    Trace().clear();
    // recordFrames is off to keep per-frame entries out of Trace; the exact comparisons below
    // would otherwise depend on how many frames ran.
    f.WriteScene(
        "A", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "label": "a", "recordFrames": false}]}]})");
    f.WriteScene(
        "B", R"({"objects": [{"id": "b", "components": [{"type": "Probe", "label": "b", "recordFrames": false}]}]})");
  }
  vd::SceneSystem& S() { return f.GetEngine().Scenes(); }
  // gtest builds a new fixture object for each test, so each one starts with its own engine
  // fixture, ready before SetUp writes into it.
  fixtures::EngineFixture f;
};

TEST_F(Scenes, OperationsCompleteInRequestOrderOnePerFrameNeverInsideTheCall) {
  std::vector<std::string> done;
  auto a = S().LoadAsync("A");
  auto b = S().LoadAsync("B");
  // A is not loaded yet at this point. The request is still good because it takes its turn only
  // after the load of A ahead of it.
  auto ua = S().UnloadAsync("A");
  // The callbacks hold done by reference, so done has to outlive the frames that run them.
  for (auto& op : {a, b, ua}) op->OnCompleted([&done](vd::SceneOperation& o) { done.push_back(o.SceneName()); });
  EXPECT_TRUE(done.empty());
  f.Frames(1);
  EXPECT_EQ(done, (std::vector<std::string>{"A"}));
  // A completion callback's own request completes in a later frame.
  a->OnCompleted([&](vd::SceneOperation&) {});
  f.Frames(1);
  EXPECT_EQ(done, (std::vector<std::string>{"A", "B"}));
  f.Frames(1);
  // The second "A" is the unload: load A, load B and unload A took one frame each.
  EXPECT_EQ(done, (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_EQ(S().FindScene("A"), nullptr);
  EXPECT_NE(S().FindScene("B"), nullptr);
  // All of A's starting hooks, "a.first" included, come before "b.create", since B is not created
  // until the following frame.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"a.create", "a.enable", "a.first", "b.create", "b.enable", "b.first",
                                               "a.disable", "a.destroy"}));
}

// A load right after an unload is built ahead, in the unload's frame: until its own turn
// nothing of it can be found or runs a hook, and at its turn it takes its place in dispatch
// order after what was made meanwhile, as if built then.
TEST_F(Scenes, ALoadBehindAnUnloadIsBuiltAheadUnseenAndTakesItsTurn) {
  // Unlike A and B, this probe leaves recordFrames out: the last check needs its "c.frame" entry.
  f.WriteScene("C", R"({"objects": [{"id": "c", "components": [{"type": "Probe", "label": "c"}]}]})");
  ASSERT_NE(f.LoadScene("A"), nullptr);
  f.Frames(1);
  Trace().clear();
  auto unload = S().UnloadAsync("A");
  auto load = S().LoadAsync("C");
  // One frame finishes the unload only; the load behind it is still waiting for its own turn.
  f.Frames(1);
  ASSERT_TRUE(unload->IsDone());
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(vd::FindByType<Probe>(), nullptr) << "built ahead, not yet found";
  EXPECT_EQ(Trace(), (std::vector<std::string>{"a.disable", "a.destroy"})) << "and no hook of it ran";
  // Made between the two frames, so it exists before C's turn but after C was requested.
  vd::SceneObject* late = vd::CreateObject("late");
  auto* lateProbe = late->AddComponent<Probe>();
  lateProbe->label = "late";
  // Drops anything recorded while the probe was being added, before its label was set.
  Trace().clear();
  f.Frames(1);
  ASSERT_TRUE(load->Succeeded());
  ASSERT_NE(vd::FindByType<Probe>(), nullptr);
  // Cleared once more so that both entries compared below come from the same single frame.
  Trace().clear();
  f.Frames(1);
  // Gives the position of an entry in Trace; an absent entry gives the size of the list, past
  // every real position.
  auto at = [&](const std::string& entry) {
    return std::find(Trace().begin(), Trace().end(), entry) - Trace().begin();
  };
  EXPECT_LT(at("late.frame"), at("c.frame")) << "made later, but completed after it: it comes after";
}

TEST_F(Scenes, FindByTypeSeesEveryObjectOfALoadBeforeItsCreation) {
  // The seeker is listed before the object it looks for, so its hook can run while the Quiet is
  // placed but not yet created.
  f.WriteScene("Seek", R"({"objects": [
    {"id": "s", "components": [{"type": "Seeker"}]},
    {"id": "q", "components": [{"type": "Quiet", "value": 3}]}
  ]})");
  ASSERT_NE(f.LoadScene("Seek"), nullptr);
  Seeker* s = vd::FindByType<Seeker>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->sawQuiet);
  EXPECT_FALSE(s->quietWasCreated);
}

TEST_F(Scenes, ReferencesPrefabsAndOverridesResolve) {
  // Inside the prefab, "inner" is a local id: the root's Quiet refers to the child of its own
  // instance.
  f.WriteContent("prefabs/Pair.json", R"({"root": {"id": "root", "name": "Pair",
    "components": [{"type": "Quiet", "value": 1, "other": "inner"}],
    "children": [{"id": "inner", "name": "Inner", "components": [{"type": "Probe", "label": "inner", "recordFrames": false}]}]}})");
  // From outside, the same child is reached as "pair/inner", the instance's id and then the local
  // one. The reference stands before the entry for "pair", so it can resolve only once the later
  // object is known.
  f.WriteScene("Refs", R"({"objects": [
    {"id": "p", "components": [{"type": "Probe", "label": "p", "recordFrames": false}]},
    {"id": "q", "name": "Q", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
     "components": [{"type": "Quiet", "probe": "p", "other": "pair/inner"}]},
    {"id": "pair", "prefab": "prefabs/Pair.json", "name": "PairA",
     "overrides": {"inner": {"name": "Renamed", "components": {"Probe": {"label": "over"}}}}}
  ]})");
  ASSERT_NE(f.LoadScene("Refs"), nullptr);
  std::vector<Quiet*> quiets = vd::FindAllByType<Quiet>();
  ASSERT_EQ(quiets.size(), 2u);
  // Picks the two apart by name, so the test does not rely on the order FindAllByType returns them
  // in.
  Quiet* q = quiets[0]->GetObject().Name() == "Q" ? quiets[0] : quiets[1];
  Quiet* inPrefab = q == quiets[0] ? quiets[1] : quiets[0];
  EXPECT_EQ(q->probe->label, "p");
  EXPECT_EQ(q->other->Name(), "Renamed");
  // The prefab file says "inner"; the override keyed by component type replaced that one field
  // with "over".
  EXPECT_EQ(q->other->GetComponent<Probe>()->label, "over");
  EXPECT_EQ(inPrefab->GetObject().Name(), "PairA");
  EXPECT_EQ(inPrefab->other.Get(), q->other.Get()) << "references inside a prefab stay inside its instance";
  EXPECT_NEAR(q->GetTransform().Position().y, 2.0f, 1e-6);
  // A turn of 90 degrees about y brings forward onto the x axis, where its x is sin 90 = 1; the
  // tolerance takes up float rounding.
  EXPECT_NEAR(q->GetTransform().Forward().x, 1.0f, 1e-5);
}

// Bad input: the load fails with an error naming the file, the object and the field.
TEST_F(Scenes, BadFilesFailWithTheirPlaceNamed) {
  // Every text in mentions must appear somewhere in the error; the rest of the wording is left
  // free.
  struct Case {
    const char* json;
    std::vector<std::string> mentions;
  };
  std::vector<Case> cases = {
      {R"({"objects": [ {"id": "x" )", {"scenes/Bad.json", "parse"}},
      {R"({"objects": [{"id": "x", "components": [{"type": "NoSuchType"}]}]})",
       {"object 'x'", "NoSuchType", "unknown component"}},
      {R"({"objects": [{"id": "x", "components": [{"type": "Quiet", "valu": 1}]}]})",
       {"object 'x'", "field 'valu'", "unknown field"}},
      {R"({"objects": [{"id": "x", "components": [{"type": "Quiet", "value": "ten"}]}]})",
       {"field 'value'", "whole number"}},
      {R"({"objects": [{"id": "x", "components": [{"type": "Quiet", "probe": "nobody"}]}]})",
       {"field 'probe'", "missing object 'nobody'"}},
      {R"({"objects": [{"id": "x", "components": [{"type": "Quiet", "other": "y"}]}, {"id": "y", "tag": "Boss"}]})",
       {"object 'y'", "unknown tag"}},
      {R"({"objects": [{"id": "x", "prefab": "prefabs/Missing.json"}]})", {"object 'x'", "prefabs/Missing.json"}},
      {R"({"objects": [{"id": "x"}, {"id": "x"}]})", {"two objects have the id 'x'"}},
  };
  for (auto& c : cases) {
    f.WriteScene("Bad", c.json);
    // Counted anew for each case, before the request, so objects built before the bad entry was
    // met would show up as a difference.
    int before = f.GetEngine().Objects().ObjectCount();
    auto op = S().LoadAsync("Bad");
    f.Frames(1);
    // Done and succeeded are separate: a failed load also finishes in its frame and leaves the
    // queue.
    ASSERT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Succeeded()) << c.json;
    for (auto& m : c.mentions) EXPECT_NE(op->Error().find(m), std::string::npos) << op->Error() << " lacks " << m;
    EXPECT_EQ(f.GetEngine().Objects().ObjectCount(), before) << "a failed load leaves nothing behind";
  }
}

TEST_F(Scenes, SurvivorsOutliveTheUnloadOfTheirScene) {
  ASSERT_NE(f.LoadScene("A"), nullptr);
  // Climbs from the probe to the top of its hierarchy; the null parent shows that the object sits
  // at the root of its scene.
  vd::SceneObject* a = vd::FindByType<Probe>()->GetTransform().Root()->GetObject().ParentObject();
  EXPECT_EQ(a, nullptr);
  // Held as a Ref because it can be tested after the unload, where a raw pointer to a destroyed
  // object could not.
  vd::Ref<vd::SceneObject> survivor(&vd::FindByType<Probe>()->GetObject());
  // Has to come before the frame that carries out the unload.
  vd::SurviveSceneLoads(survivor.Get());
  auto op = S().UnloadAsync("A");
  f.Frames(1);
  EXPECT_TRUE(op->Succeeded());
  EXPECT_TRUE(survivor);
  EXPECT_TRUE(survivor->GetScene()->IsSurvivalArea());
  EXPECT_EQ(vd::FindByType<Probe>(), survivor->GetComponent<Probe>());
}

class Counter : public vd::DataAsset {
  VD_TYPE(Counter, vd::DataAsset)
 public:
  static void Describe(vd::TypeBuilder<Counter>& t) { t.Field("start", &Counter::start); }
  // Static, so the counts cover all instances and outlast them; they also carry over between
  // tests, which is why each user sets them to 0 first.
  static inline int enabled = 0, disabled = 0;
  int start = 0;
  int count = 0;

 protected:
  void OnEnable() override { ++enabled; }
  void OnDisable() override { ++disabled; }
};
VD_REGISTER(Counter)

class CounterUser : public vd::Component {
  VD_TYPE(CounterUser, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<CounterUser>& t) { t.Field("counter", &CounterUser::counter); }
  vd::Ref<Counter> counter;
};
VD_REGISTER(CounterUser)

TEST_F(Scenes, AnAssetIsOneObjectForAllItsUsersAndGoesWithTheLastScene) {
  Counter::enabled = Counter::disabled = 0;
  f.WriteContent("assets/counter.json", R"({"type": "Counter", "start": 7})");
  f.WriteScene(
      "U1", R"({"objects": [{"id": "u", "components": [{"type": "CounterUser", "counter": "assets/counter.json"}]}]})");
  f.WriteScene(
      "U2", R"({"objects": [{"id": "u", "components": [{"type": "CounterUser", "counter": "assets/counter.json"}]}]})");
  ASSERT_NE(f.LoadScene("U1"), nullptr);
  ASSERT_NE(f.LoadScene("U2"), nullptr);
  auto users = vd::FindAllByType<CounterUser>();
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0]->counter.Get(), users[1]->counter.Get());
  EXPECT_EQ(users[0]->counter->start, 7);
  EXPECT_EQ(Counter::enabled, 1);
  // This Ref does not keep the asset alive: it is still in scope when it tests false after the
  // second unload.
  vd::Ref<Counter> c = users[0]->counter;
  S().UnloadAsync("U1");
  f.Frames(1);
  EXPECT_TRUE(c) << "still used by U2";
  S().UnloadAsync("U2");
  f.Frames(1);
  EXPECT_FALSE(c);
  EXPECT_EQ(Counter::disabled, 1);
}

// A scene unloaded and loaded again at once (a reload) finds its prefab read, the same asset;
// once nothing is pending it goes. A data asset still goes with its last scene, hooks and all.
TEST_F(Scenes, UnchangingAssetsWaitForTheRequestsOfTheMomentDataAssetsDoNot) {
  Counter::enabled = Counter::disabled = 0;
  f.WriteContent("prefabs/Pair.json", R"({"root": {"id": "root", "components": [{"type": "Quiet", "value": 1}]}})");
  f.WriteContent("assets/counter.json", R"({"type": "Counter", "start": 7})");
  f.WriteScene("P1", R"({"objects": [{"id": "p", "prefab": "prefabs/Pair.json"},
    {"id": "u", "components": [{"type": "CounterUser", "counter": "assets/counter.json"}]}]})");
  ASSERT_NE(f.LoadScene("P1"), nullptr);
  std::string error;
  // The handle from Acquire ends with this statement, so only the scene's own use and the engine's
  // keeping can hold the prefab from here on.
  vd::Ref<vd::Asset> prefab(f.GetEngine().Assets().Acquire("prefabs/Pair.json", error).get());
  ASSERT_TRUE(prefab);

  // Both requests are made before any frame runs, so the load is already pending when the unload
  // takes its turn.
  S().UnloadAsync("P1");
  auto again = S().LoadAsync("P1");
  f.Frames(1);
  EXPECT_TRUE(f.GetEngine().Assets().IsLoaded("prefabs/Pair.json")) << "a load is pending";
  EXPECT_EQ(Counter::disabled, 1) << "the data asset went with its scene";
  f.Frames(1);
  ASSERT_TRUE(again->Succeeded());
  EXPECT_TRUE(prefab) << "the reload used the same prefab";
  // One enable from the first load and one from the reload.
  EXPECT_EQ(Counter::enabled, 2) << "and a new counter";

  S().UnloadAsync("P1");
  f.Frames(1);
  EXPECT_FALSE(f.GetEngine().Assets().IsLoaded("prefabs/Pair.json")) << "nothing pending: it goes";
  EXPECT_FALSE(prefab);
}

TEST_F(Scenes, CloneCopiesFieldsAndKeepsInnerReferencesInside) {
  // Supplies a Probe outside the tree about to be cloned.
  ASSERT_NE(f.LoadScene("A"), nullptr);
  vd::SceneObject* root = vd::CreateObject("root");
  vd::SceneObject* child = vd::CreateObject("child", &root->GetTransform());
  auto* q = root->AddComponent<Quiet>();
  q->value = 42;
  q->other = vd::Ref<vd::SceneObject>(child);
  q->probe = vd::Ref<Probe>(vd::FindByType<Probe>());
  vd::SceneObject* copy = vd::Clone(*root);
  ASSERT_NE(copy, nullptr);
  auto* cq = copy->GetComponent<Quiet>();
  EXPECT_EQ(cq->value, 42);
  // The reference was moved to the copy's own child; one copied as it stood would still point at
  // the original child.
  EXPECT_EQ(cq->other.Get(), &copy->GetTransform().Child(0)->GetObject());
  EXPECT_EQ(cq->probe.Get(), q->probe.Get()) << "outside references point at the same object";
}

}  // namespace
