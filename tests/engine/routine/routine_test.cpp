/*
 * Tests coroutines run by a component, and calls delayed by method name. Host writes each step as
 * frame, phase and label, so a test can compare exactly when and where a routine resumed. The
 * coroutines below are the bodies under test: they run inside StartRoutine up to their first wait,
 * then go on from the engine's frame phases. Timed cases step the runner by a fixed time to make
 * the expected frame numbers certain.
 */
#include "engine/object/type_builder.h"
#include "engine/routine/delayed_calls.h"
#include "engine/time/time.h"
#include "fixtures/engine_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// A host component whose routines write into a log of (frame, phase, label).
class Host : public vd::Component {
  VD_TYPE(Host, vd::Component)
 public:
  std::vector<std::string> log;
  int hidden = 0;
  // Gives entries such as "1:7:after", for frame 1, phase 7. It asks the current engine, so it
  // also works in the test that builds further engines.
  void Note(const std::string& what) {
    auto& e = vd::Engine::Current();
    log.push_back(std::to_string(e.Clock().Frame()) + ":" + std::to_string(e.CurrentPhase()) + ":" + what);
  }
  void HideObject() {
    ++hidden;
    Note("HideObject");
  }
  // Ties the text name to the method; CallLater("HideObject") depends on this entry.
  static void Describe(vd::TypeBuilder<Host>& t) { t.Method("HideObject", &Host::HideObject); }

  // Taking body by value keeps the function and its captures in the coroutine's frame for as long
  // as the routine lives. The nested await must cost no frame, or the expected logs would shift.
  vd::Routine Waits(std::function<vd::Routine(Host&)> body) { co_await body(*this); }
};
VD_REGISTER(Host)

class Routines : public ::testing::Test {
 protected:
  Host* MakeHost() {
    obj = vd::CreateObject("host");
    return obj->AddComponent<Host>();
  }
  fixtures::EngineFixture f;
  vd::SceneObject* obj = nullptr;
};

vd::Routine Seconds(Host& h, float s) {
  h.Note("start");
  co_await vd::WaitSeconds(s);
  h.Note("after");
}
vd::Routine Frames(Host& h) {
  h.Note("start");
  co_await vd::NextFrame();
  h.Note("after");
}
vd::Routine EndFrames(Host& h) {
  h.Note("start");
  co_await vd::EndOfFrame();
  h.Note("after");
  co_await vd::EndOfFrame();  // started during phase 11: the end of the next frame
  h.Note("again");
}
vd::Routine Real(Host& h, float s) {
  h.Note("start");
  co_await vd::WaitRealSeconds(s);
  h.Note("after");
}

// Frame:phase of each step, for each wait kind. Frames are 0.1 s of real time.
TEST_F(Routines, EveryWaitKindResumesWhereAndWhenItShould) {
  struct Case {
    const char* name;
    std::function<vd::Routine(Host&)> body;
    float timeScale;
    std::vector<std::string> expect;
  };
  std::vector<Case> cases = {
      {"first step inside the start call, a frame wait in the next frame's phase 7",
       [](Host& h) { return Frames(h); },
       1,
       {"0:0:start", "1:7:after"}},
      {"a zero wait still yields one frame", [](Host& h) { return Seconds(h, 0); }, 1, {"0:0:start", "1:7:after"}},
      {"timed wait in game time", [](Host& h) { return Seconds(h, 0.25f); }, 1, {"0:0:start", "3:7:after"}},
      {"a frozen game clock holds a timed wait", [](Host& h) { return Seconds(h, 0.05f); }, 0, {"0:0:start"}},
      {"real-time waits go on while the game clock is frozen",
       [](Host& h) { return Real(h, 0.25f); },
       0,
       {"0:0:start", "3:7:after"}},
      {"end of frame in phase 11; one started in phase 11 waits a whole frame",
       [](Host& h) { return EndFrames(h); },
       1,
       {"0:0:start", "1:11:after", "2:11:again"}},
  };
  // Expected frame numbers count from 0, so every case needs a new engine.
  for (auto& c : cases) {
    fixtures::EngineFixture fresh;
    vd::SceneObject* o = vd::CreateObject("host");
    Host* h = o->AddComponent<Host>();
    // Set before the start, so a scale of 0 holds the clock from the first frame.
    fresh.GetEngine().Clock().SetTimeScale(c.timeScale);
    h->StartRoutine(h->Waits(c.body));
    // Frames end at 0.1, 0.2 and 0.3 s, so a 0.25 s wait resumes in frame 3. With the clock
    // frozen, even 0.05 s is not reached in all five.
    fresh.Runner().Frames(5, 0.1);
    EXPECT_EQ(h->log, c.expect) << c.name;
  }
}

vd::Routine Child(Host& h) {
  h.Note("child");
  co_await vd::NextFrame();
  h.Note("child-end");
}
vd::Routine Parent(Host& h) {
  h.Note("parent");
  // The child starts at once within the parent's step, and its end resumes the parent in the same
  // phase, without another frame.
  co_await Child(h);
  h.Note("parent-end");
}

TEST_F(Routines, AwaitingAnotherRoutineResumesWhenItEnds) {
  Host* h = MakeHost();
  h->StartRoutine(Parent(*h));
  f.Frames(3);
  EXPECT_EQ(h->log, (std::vector<std::string>{"0:0:parent", "0:0:child", "1:7:child-end", "1:7:parent-end"}));
}

vd::Routine Forever(Host& h) {
  for (;;) {
    h.Note("tick");
    co_await vd::NextFrame();
  }
}
vd::Routine Throws(Host& h) {
  h.Note("throws");
  // Waiting first makes the exception come out of a later frame, not out of StartRoutine.
  co_await vd::NextFrame();
  throw std::runtime_error("boom");
}

TEST_F(Routines, StopByHandleDeactivationAndExceptions) {
  Host* h = MakeHost();
  vd::RoutineHandle a = h->StartRoutine(Forever(*h));
  EXPECT_TRUE(a.IsRunning());
  a.Stop();
  EXPECT_FALSE(a.IsRunning());
  f.Frames(2);
  // Only the tick from the start call; the stopped routine added none in two frames.
  EXPECT_EQ(h->log.size(), 1u);

  vd::LogCapture logs;
  vd::RoutineHandle t = h->StartRoutine(Throws(*h));
  vd::RoutineHandle b = h->StartRoutine(Forever(*h));
  f.Frames(2);
  EXPECT_FALSE(t.IsRunning()) << "an exception ends that routine";
  EXPECT_TRUE(b.IsRunning()) << "and only that one";
  EXPECT_EQ(logs.Count(vd::LogLevel::Error, "boom"), 1);

  obj->SetActive(false);
  // No frame runs in between, so stopping takes effect within SetActive; switching the object on
  // again does not restart the routine.
  EXPECT_FALSE(b.IsRunning()) << "deactivation stops the object's routines";
  obj->SetActive(true);
  EXPECT_FALSE(b.IsRunning());
}

TEST_F(Routines, WaitUntilChecksEachFrame) {
  Host* h = MakeHost();
  bool ready = false;
  h->StartRoutine(h->Waits([&ready](Host& host) -> vd::Routine {
    // This inner closure is a temporary that is gone once the outer lambda returns, while its
    // coroutine lives on. It therefore captures nothing and takes what it needs as parameters,
    // which the coroutine keeps.
    return [](Host& hh, bool& r) -> vd::Routine {
      co_await vd::WaitUntil([&r] { return r; });
      hh.Note("ready");
    }(host, ready);
  }));
  f.Frames(3);
  EXPECT_TRUE(h->log.empty());
  ready = true;
  f.Frames(1);
  EXPECT_EQ(h->log.size(), 1u);
}

TEST_F(Routines, DelayedCallsByNameSurviveDeactivationButNotDestruction) {
  Host* h = MakeHost();
  vd::Ref<Host> ref(h);
  h->CallLater("HideObject", 0.2f);
  obj->SetActive(false);
  // 0.3 s passes the 0.2 s delay while the object is still inactive.
  f.Runner().AdvanceGameTime(0.3);
  EXPECT_EQ(h->hidden, 1) << "deactivation does not cancel a delayed call";

  obj->SetActive(true);
  h->CallLater("HideObject", 0.2f);
  h->CancelCall("HideObject");
  EXPECT_FALSE(h->IsCallPending("HideObject"));
  h->CallLater("HideObject", 0.2f);
  EXPECT_TRUE(h->IsCallPending("HideObject"));
  // Destroyed with a call pending. From here h must not be used, so the reference and the engine's
  // count of calls are checked instead.
  vd::Destroy(obj);
  f.Runner().AdvanceGameTime(0.3);
  EXPECT_FALSE(ref);
  EXPECT_EQ(f.GetEngine().Calls().Count(), 0);

  vd::LogCapture logs;
  Host* h2 = MakeHost();
  h2->CallLater("NoSuchMethod", 0.1f);
  // The warning comes from CallLater itself: no frame has run since.
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "NoSuchMethod"), 1);
}

}  // namespace
