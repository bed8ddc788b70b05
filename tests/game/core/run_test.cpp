/*
 * Checks the Run helpers, which schedule callbacks by game time, by frame, by delegate or by
 * overlay pass and return a handle that can abort them. The fixture's engine drives them: a test
 * starts a run, advances frames or game time, then compares call counts and isDone. Abort takes
 * effect when the run is next processed, so several tests advance a frame between aborting and
 * checking. The callbacks capture locals by reference, so those locals must live as long as the
 * run can still call.
 */
#include "engine/time/time.h"
#include "fixtures/engine_fixture.h"
#include "game/core/run.h"

#include <gtest/gtest.h>

namespace {

using game::Run;

class Runs : public ::testing::Test {
 protected:
  fixtures::EngineFixture f;
};

TEST_F(Runs, AfterCallsOnceInGameTimeAndAbortSkipsTheCall) {
  int calls = 0;
  auto run = Run::After(0.5f, [&] { ++calls; });
  f.Runner().AdvanceGameTime(0.45);
  EXPECT_EQ(calls, 0);
  // The total is now 0.55 s, past the 0.5 s delay.
  f.Runner().AdvanceGameTime(0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(run->isDone);

  vd::Time::SetScale(0);
  auto frozen = Run::After(0.1f, [&] { ++calls; });
  f.Frames(30);
  EXPECT_EQ(calls, 1) << "the game clock is stopped";
  vd::Time::SetScale(1);
  frozen->Abort();
  // Runs the clock past the 0.1 s delay at normal scale, so only the abort can explain the missing
  // call.
  f.Runner().AdvanceGameTime(0.2);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(frozen->isDone);
}

TEST_F(Runs, EachFrameCallsInsideTheCallAndStopsOnAbort) {
  int calls = 0;
  auto run = Run::EachFrame([&] { ++calls; });
  // The first call happens before EachFrame returns, so three frames bring the count to 4.
  EXPECT_EQ(calls, 1);
  f.Frames(3);
  EXPECT_EQ(calls, 4);
  run->Abort();
  // Abort only marks the run. It finishes in the next frame, without another call.
  EXPECT_FALSE(run->isDone);
  f.Frames(1);
  EXPECT_EQ(calls, 4);
  EXPECT_TRUE(run->isDone);
}

TEST_F(Runs, EveryCountsFramesWithHalfToEvenRounding) {
  struct Case {
    float initial, delay;
    std::vector<int> callFrames;  // frames (0 = inside the call) at which the action ran
  };
  // Negative values count frames, and halves round to the even number: -2.5 starts at frame 2 and
  // -3.5 at frame 4. A start of -0.4 rounds to 0 and runs inside the call, while a delay of -0.4
  // still waits one frame between calls.
  std::vector<Case> cases = {
      {0, 0, {0, 1, 2, 3, 4, 5, 6}}, {-3, -2, {3, 5}},          {-2.5f, -1, {2, 3, 4, 5, 6}},
      {-3.5f, -0.4f, {4, 5, 6}},     {-0.4f, -2, {0, 2, 4, 6}},
  };
  for (auto& c : cases) {
    fixtures::EngineFixture g;
    std::vector<int> frames;
    int frame = 0;
    // The action reads the frame variable by reference, so a call made before Every returns
    // records 0.
    Run::Every(c.initial, c.delay, [&] { frames.push_back(frame); });
    for (frame = 1; frame <= 6; ++frame) g.Frames(1);
    EXPECT_EQ(frames, c.callFrames) << c.initial << ", " << c.delay;
  }
}

TEST_F(Runs, LerpEndsWithOneAndNeverPassesIt) {
  std::vector<float> ts;
  auto run = Run::Lerp(1, [&](float t) { ts.push_back(t); });
  // More frames than the one-second duration needs, so an overshoot would show up as a value above
  // 1.
  f.Frames(80);
  ASSERT_FALSE(ts.empty());
  EXPECT_EQ(ts.back(), 1.0f);
  for (float t : ts) EXPECT_LE(t, 1.0f);
  EXPECT_TRUE(run->isDone);

  std::vector<float> zero;
  // With the clock stopped and a duration of 0, dividing elapsed time by duration would be 0/0.
  vd::Time::SetScale(0);
  auto instant = Run::Lerp(0, [&](float t) { zero.push_back(t); });
  f.Frames(2);
  vd::Time::SetScale(1);
  EXPECT_EQ(zero, (std::vector<float>{1.0f})) << "a zero duration gives one call with 1, never NaN";
  EXPECT_TRUE(instant->isDone);
}

TEST_F(Runs, OnDelegateForwardsUntilAborted) {
  auto ev = std::make_shared<game::SimpleEvent>();
  int calls = 0;
  auto run = Run::OnDelegate(ev, [&] { ++calls; });
  ev->Run();
  ev->Run();
  run->Abort();
  // The run takes up the abort in this frame, before the third raise.
  f.Frames(1);
  ev->Run();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(run->isDone);
}

TEST_F(Runs, OverlayRunsEveryPassUntilAbortedAndWindowIdsCount) {
  int calls = 0;
  auto run = Run::Overlay(0, [&] { ++calls; });
  auto* runner = game::RoutineRunner::Instance();
  EXPECT_EQ(runner->ScheduledOverlayItems(), 1);
  f.Frames(3);
  EXPECT_EQ(calls, 3);
  run->Abort();
  f.Frames(1);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(runner->ScheduledOverlayItems(), 1) << "counted until the frame after the abort";
  f.Frames(1);
  EXPECT_EQ(runner->ScheduledOverlayItems(), 0);

  int drawnA = 0, drawnB = 0;
  auto w1 = Run::CreateGUIWindow({0, 0, 100, 100}, "a", [&](Run::CTempWindow&) { ++drawnA; });
  auto w2 = Run::CreateGUIWindow({0, 0, 100, 100}, "b", [&](Run::CTempWindow&) { ++drawnB; });
  EXPECT_EQ(w2->winID, w1->winID + 1);
  EXPECT_EQ(runner->ScheduledOverlayItems(), 2);
  f.Frames(2);
  EXPECT_EQ(drawnA, 2) << "an open window draws every pass";
  EXPECT_EQ(drawnB, 2);
  // Closing ends the window's overlay run: it draws no more and leaves the schedule.
  w1->Close();
  // The count for "a" stays at 2, while "b" gains two passes and reaches 4.
  f.Frames(2);
  EXPECT_EQ(drawnA, 2);
  EXPECT_EQ(drawnB, 4) << "the other window stays open";
  EXPECT_TRUE(w1->inst->abort);
  EXPECT_EQ(runner->ScheduledOverlayItems(), 1);
  w2->Close();
  f.Frames(2);
  EXPECT_EQ(drawnB, 4);
  EXPECT_EQ(runner->ScheduledOverlayItems(), 0);
}

TEST_F(Runs, ExecuteWhenDoneAndWaitFor) {
  int order = 0, whenDone = 0;
  auto run = Run::After(0.1f, [&] { order = 1; });
  // Yields 2 only if the first action has already set order to 1. Running too early would give 1.
  auto after = run->ExecuteWhenDone([&] { whenDone = order + 1; });
  vd::RoutineHandle wait = run->WaitFor();
  EXPECT_TRUE(wait.IsRunning());
  f.Runner().AdvanceGameTime(0.2);
  EXPECT_EQ(whenDone, 2);
  EXPECT_FALSE(wait.IsRunning());
  EXPECT_FALSE(after->isDone) << "the follow-up run's own flag is never set";
}

}  // namespace
