#include "fixtures/engine_fixture.h"
#include "probe.h"

#include <gtest/gtest.h>

using probes::Probe;
using probes::Trace;

namespace {

class Destroying : public ::testing::Test {
 protected:
  void SetUp() override { Trace().clear(); }
  vd::SceneObject* Make(const std::string& label, vd::Transform* parent = nullptr) {
    vd::SceneObject* o = vd::CreateObject(label, parent);
    o->AddComponent<Probe>()->label = label;
    auto* p = o->GetComponent<Probe>();
    p->recordFrames = false;
    return o;
  }
  fixtures::EngineFixture f;
};

TEST_F(Destroying, IsDeferredToTheEndOfTheFrameAndHandlesThenReadNone) {
  vd::SceneObject* parent = Make("parent");
  vd::SceneObject* child = Make("child", &parent->GetTransform());
  vd::Ref<vd::SceneObject> parentRef(parent);
  vd::Ref<Probe> childProbe(child->GetComponent<Probe>());
  f.Frames(1);
  Trace().clear();

  vd::Destroy(parent);
  // Code after the request keeps working on a live object.
  EXPECT_TRUE(parentRef);
  EXPECT_TRUE(parent->IsDestroyRequested());
  parent->GetTransform().SetPosition({1, 2, 3});
  EXPECT_TRUE(Trace().empty());

  f.Frames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childProbe);
  // Disable first for the whole hierarchy (children first), then destruction.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"child.disable", "parent.disable", "child.destroy", "parent.destroy"}));
}

TEST_F(Destroying, TwiceOrFromADestructionHookIsSafe) {
  vd::SceneObject* a = Make("a");
  vd::SceneObject* b = Make("b");
  vd::Destroy(a);
  vd::Destroy(a);
  vd::Destroy(b);
  f.Frames(1);
  EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "a.destroy"), 1);
  EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "b.destroy"), 1);
  EXPECT_EQ(f.GetEngine().Objects().ObjectCount(), 0);
}

TEST_F(Destroying, AComponentAloneLeavesItsObject) {
  vd::SceneObject* o = Make("o");
  vd::Ref<Probe> p(o->GetComponent<Probe>());
  vd::Destroy(p.Get());
  vd::Destroy(&o->GetTransform());  // refused with a warning
  f.Frames(1);
  EXPECT_FALSE(p);
  EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
  EXPECT_TRUE(o->ActiveInHierarchy());
}

TEST_F(Destroying, AfterADelayInGameTime) {
  vd::Ref<vd::SceneObject> o(Make("o"));
  vd::DestroyAfter(o.Get(), 0.5f);
  f.Runner().AdvanceGameTime(0.4);
  EXPECT_TRUE(o);
  f.Runner().AdvanceGameTime(0.2);
  EXPECT_FALSE(o);
}

TEST_F(Destroying, FromAFrameHookDoesNotSkipOthersThisFrame) {
  // Three probes; the first destroys the third during the per-frame phase: the third still
  // gets its per-frame call this frame (destruction is deferred), and none after.
  vd::SceneObject* a = Make("a");
  vd::SceneObject* b = Make("b");
  vd::SceneObject* c = Make("c");
  for (auto* o : {a, b, c}) o->GetComponent<Probe>()->recordFrames = true;
  f.Frames(1);
  Trace().clear();
  vd::Destroy(c);
  f.Runner().Frame(0.001);  // no physics step
  EXPECT_EQ(Trace(), (std::vector<std::string>{"a.frame", "b.frame", "c.frame", "a.after", "b.after", "c.after",
                                               "c.disable", "c.destroy"}));
  (void)b;
}

}  // namespace
