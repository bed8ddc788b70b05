/*
 * Checks the order in which the engine calls component hooks and module phases. Components and a
 * module append short strings to the shared Trace, a test drives the engine frame by frame, and
 * the recorded list must match exactly. The first part follows two objects through load,
 * activation, disabling and destruction; the second records the numbered phases within single
 * frames. As the trace is shared, it is cleared before each stretch that is compared.
 */
#include "fixtures/engine_fixture.h"
#include "probe.h"

#include "engine/jobs/main_thread_queue.h"

#include <gtest/gtest.h>

#include <functional>

using probes::Probe;
using probes::Trace;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Trace().clear(); }
  // Frames of exactly one physics step each.
  void Frame() { f.Runner().Frame(0.02); }
  // Looks an object up by the label of its Probe, inactive objects included, which is how b is
  // found before its activation. Returns null when no object carries the label, as after b's
  // destruction.
  vd::SceneObject* ObjectWithLabel(const std::string& label) {
    for (auto* o : f.GetEngine().Objects().AllObjects()) {
      if (auto* p = o->GetComponent<Probe>(); p && p->label == label) return o;
    }
    return nullptr;
  }
  fixtures::EngineFixture f;
};

// One table over a recorded trace: what each step of two components' lives records, in order.
TEST_F(Lifecycle, HookAndPhaseOrderOverALife) {
  f.WriteScene("Probe", R"({"objects": [
    {"id": "a", "components": [{"type": "Probe", "label": "a"}]},
    {"id": "b", "active": false, "components": [{"type": "Probe", "label": "b"}]}
  ]})");
  f.GetEngine().Scenes().LoadAsync("Probe");
  EXPECT_TRUE(Trace().empty()) << "a load never completes inside the requesting call";

  // Filled in by the activation step and captured by reference, so the later steps see the object
  // found there. The steps must therefore run in this order.
  vd::SceneObject* b = nullptr;
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expect;
  };
  std::vector<Step> steps = {
      {"load completes, then first frame, physics, frame, after-frame",
       [&] { Frame(); },
       {"a.create", "a.enable", "a.first", "a.physics", "a.frame", "a.after"}},
      {"a plain frame", [&] { Frame(); }, {"a.physics", "a.frame", "a.after"}},
      {"activation runs creation and enable at once",
       [&] {
         b = ObjectWithLabel("b");
         b->SetActive(true);
       },
       {"b.create", "b.enable"}},
      {"first frame before the first per-frame step, in creation order",
       [&] { Frame(); },
       {"b.first", "a.physics", "b.physics", "a.frame", "b.frame", "a.after", "b.after"}},
      {"deactivation disables", [&] { b->SetActive(false); }, {"b.disable"}},
      {"re-activation enables only", [&] { b->SetActive(true); }, {"b.enable"}},
      {"disabling the component keeps the object but stops its hooks",
       [&] {
         // Both switches record at once, outside the frame: b.disable comes before the hooks of a
         // and b.enable after them, with nothing from b in between.
         b->GetComponent<Probe>()->SetEnabled(false);
         Frame();
         b->GetComponent<Probe>()->SetEnabled(true);
       },
       {"b.disable", "a.physics", "a.frame", "a.after", "b.enable"}},
      {"destroy is deferred to the end of the frame, and the object marked for it gets no more hooks before "
       "its disable and destruction",
       [&] {
         vd::Destroy(b);
         Frame();
       },
       {"a.physics", "a.frame", "a.after", "b.disable", "b.destroy"}},
  };
  for (auto& s : steps) {
    // Each step is compared with only what it recorded itself.
    Trace().clear();
    s.act();
    EXPECT_EQ(Trace(), s.expect) << s.what;
  }
  EXPECT_EQ(ObjectWithLabel("b"), nullptr);
}

}  // namespace

namespace {

// Records the engine-owned phases that a module sees.
class PhaseModule : public vd::EngineModule {
 public:
  // The numbers in this module's entries are fixed text, not read from the engine. What the test
  // proves for them is their place among the entries of PhaseProbe, which do carry the engine's
  // current phase.
  void OnFixedStep(float) override { Trace().push_back("5:module-fixed"); }
  void OnTweenPhase() override { Trace().push_back("8:tweens"); }
  void OnAnimationPhase() override { Trace().push_back("9:animators"); }
  void OnRenderPhase() override { Trace().push_back("10:render"); }
  void OnBeginOverlay() override { Trace().push_back("10:overlay-begin"); }
  void OnEndOverlay() override { Trace().push_back("10:overlay-end"); }
};

class PhaseProbe : public vd::Component {
  VD_TYPE(PhaseProbe, vd::Component)
 public:
  // Prefixes the entry with the phase the engine is in at the time of the call, so a hook run in
  // the wrong phase shows even if the order is right: OnFrame gives "6:frame".
  void Rec(const char* what) { Trace().push_back(std::to_string(vd::Engine::Current().CurrentPhase()) + ":" + what); }
  // Waits twice, so its entries fall in different phases: started in the first frame, it resumes
  // in phase 7 of the second, then in phase 11 of that same frame, where it destroys its own
  // object.
  vd::Routine Steps() {
    co_await vd::NextFrame();
    Rec("routine");
    co_await vd::EndOfFrame();
    Rec("end-of-frame");
    // Asked for in phase 11, the destruction still comes in phase 12 of the same frame.
    vd::Destroy(&GetObject());
  }

 protected:
  void OnCreate() override { Rec("create"); }
  void OnFirstFrame() override {
    Rec("first");
    // Runs only as far as the first co_await for now, so the first frame has no entry from the
    // routine.
    StartRoutine(Steps());
  }
  void OnPhysicsStep() override { Rec("physics-hook"); }
  void OnFrame() override { Rec("frame"); }
  void OnAfterFrame() override { Rec("after-frame"); }
  void OnOverlay() override { Rec("overlay"); }
  void OnDestroyed() override { Rec("destroy"); }
};
VD_REGISTER(PhaseProbe)

TEST(FramePhases, RunInTheirFixedOrder) {
  fixtures::EngineFixture f;
  f.GetEngine().AddModule(std::make_unique<PhaseModule>());
  f.WriteScene("Phases", R"({"objects": [{"id": "p", "components": [{"type": "PhaseProbe"}]}]})");
  f.GetEngine().Scenes().LoadAsync("Phases");
  Trace().clear();
  f.Runner().Frame(0.02);
  // The load completes in phase 3 of this frame, and creation and first frame follow before the
  // physics step. A frame of 0.02 seconds holds exactly one such step, hence one entry for each
  // phase 5 hook.
  std::vector<std::string> frame1 = {"3:create",  "4:first",          "5:physics-hook", "5:module-fixed",
                                     "6:frame",   "8:tweens",         "9:animators",    "9:after-frame",
                                     "10:render", "10:overlay-begin", "10:overlay",     "10:overlay-end"};
  EXPECT_EQ(Trace(), frame1);
  Trace().clear();
  // Posted between two frames, the task waits for phase 7 of the next one and runs there after the
  // routines.
  f.GetEngine().MainQueue().Post(
      [] { Trace().push_back(std::to_string(vd::Engine::Current().CurrentPhase()) + ":main-thread-task"); });
  f.Runner().Frame(0.02);
  // Creation and first frame don't repeat. The overlay still runs, since the object is destroyed
  // only in phase 12, after everything else in the frame.
  std::vector<std::string> frame2 = {"5:physics-hook",     "5:module-fixed",   "6:frame",     "7:routine",
                                     "7:main-thread-task", "8:tweens",         "9:animators", "9:after-frame",
                                     "10:render",          "10:overlay-begin", "10:overlay",  "10:overlay-end",
                                     "11:end-of-frame",    "12:destroy"};
  EXPECT_EQ(Trace(), frame2);
}

}  // namespace
