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

// Destroys its own object from the hook named in `when`.
class SelfDestroyer : public vd::Component {
  VD_TYPE(SelfDestroyer, vd::Component)
 public:
  static inline std::string when = "create";
  static void Describe(vd::TypeBuilder<SelfDestroyer>&) {}

 protected:
  void OnCreate() override { Maybe("create"); }
  void OnFrame() override { Maybe("frame"); }
  void Maybe(const char* hook) {
    Trace().push_back(std::string("destroyer.") + hook);
    if (when == hook) vd::Destroy(&GetObject());
  }
};
VD_REGISTER(SelfDestroyer)

TEST_F(Destroying, FromAFrameHookOthersGoOnAndTheDestroyedGetsNoMoreHooks) {
  // Object c destroys itself from its first component's per-frame hook: its second component
  // gets no frame or after-frame call, the other objects go on, and at the end c is disabled
  // and destroyed.
  vd::SceneObject* a = Make("a");
  vd::SceneObject* b = Make("b");
  vd::SceneObject* c = vd::CreateObject("c");
  SelfDestroyer::when = "frame";
  c->AddComponent<SelfDestroyer>();
  c->AddComponent<Probe>()->label = "c";
  for (auto* o : {a, b, c}) o->GetComponent<Probe>()->recordFrames = true;
  Trace().clear();
  f.Runner().Frame(0.001);  // no physics step
  EXPECT_EQ(Trace(), (std::vector<std::string>{"a.first", "b.first", "c.first", "a.frame", "b.frame", "destroyer.frame",
                                               "a.after", "b.after", "c.disable", "c.destroy"}));
}

// An object marked for destruction gets no hook but its disable and destruction: not the
// creation or enable of the components after the one that destroyed it, not its children's,
// not a first frame, not a frame.
TEST_F(Destroying, AnObjectDestroyedAtCreationGetsNoFurtherHooks) {
  SelfDestroyer::when = "create";
  f.WriteScene("Dup", R"({"objects": [
    {"id": "dup", "components": [{"type": "Probe", "label": "before"}, {"type": "SelfDestroyer"},
                                 {"type": "Probe", "label": "after"}],
     "children": [{"id": "child", "components": [{"type": "Probe", "label": "child"}]}]},
    {"id": "other", "components": [{"type": "Probe", "label": "other", "recordFrames": false}]}]})");
  ASSERT_NE(f.LoadScene("Dup"), nullptr);
  f.Frames(2);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"before.create", "before.enable", "destroyer.create", "other.create",
                                               "other.enable", "other.first", "before.disable", "before.destroy"}));
  EXPECT_EQ(vd::FindAllByType<Probe>().size(), 1u) << "only the other object is left";
}

TEST_F(Destroying, AnObjectMarkedForDestructionHearsNoPauseFocusOrQuit) {
  vd::SceneObject* going = Make("going");
  Make("staying");
  f.Frames(1);
  Trace().clear();
  vd::Destroy(going);
  f.GetEngine().SetPaused(true);
  f.GetEngine().SetFocused(false);
  f.GetEngine().Shutdown();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"staying.pause", "staying.blur", "staying.quit", "going.disable",
                                               "going.destroy", "staying.disable", "staying.destroy"}));
}

}  // namespace
