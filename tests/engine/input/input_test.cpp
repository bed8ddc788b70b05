/*
 * Feeds pointer and key events to an Input and checks what its queries answer afterwards. The
 * tests share one cycle: events go in, BeginFrame turns them into the state of that frame, and
 * only then are touches, mouse buttons and keys read. Finger 0 doubles as the mouse, so some steps
 * check both views of the same press.
 */
#include "engine/core/log.h"
#include "engine/input/input.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using vd::TouchPhase;

TEST(Input, TouchPhasesFollowTheFingerFrameByFrame) {
  vd::Input in(540, 960);
  struct Step {
    std::function<void()> feed;
    int count;
    TouchPhase phase;
    bool mouseHeld;
  };
  // The rows depend on each other: they run in order on one Input, so the finger pressed in the
  // first is still down in the second. A released finger is still listed for one frame as Ended,
  // while the mouse button already reads as not held, and it is gone the frame after.
  std::vector<Step> steps = {
      {[&] {
         in.PointerDown(0, {10, 20});
       },
       1, TouchPhase::Began, true},
      {[] {}, 1, TouchPhase::Stationary, true},
      {[&] {
         in.PointerMove(0, {15, 25});
       },
       1, TouchPhase::Moved, true},
      {[&] {
         in.PointerUp(0, {15, 25});
       },
       1, TouchPhase::Ended, false},
      {[] {}, 0, TouchPhase::Ended, false},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].feed();
    in.BeginFrame(1 / 60.0f);
    ASSERT_EQ(in.TouchCount(), steps[i].count) << "step " << i;
    // An index past the last touch logs a warning and reads Cancelled, so the phase is compared
    // only while a touch is listed.
    if (steps[i].count) {
      EXPECT_EQ(in.GetTouch(0).phase, steps[i].phase) << "step " << i;
    }
    EXPECT_EQ(in.MouseButton(0), steps[i].mouseHeld) << "the mouse is finger 0, step " << i;
  }
}

TEST(Input, AtMostOneEdgePerFingerPerFrame) {
  vd::Input in(540, 960);
  // A tap that arrives within one frame: the press shows this frame, the release the next.
  in.PointerDown(0, {5, 5});
  in.PointerUp(0, {5, 5});
  in.PointerDown(1, {50, 50});
  in.BeginFrame(0.016f);
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(in.MouseButtonDown(0));
  EXPECT_FALSE(in.MouseButtonUp(0));
  in.BeginFrame(0.016f);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(in.MouseButtonUp(0));
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Stationary);
  in.BeginFrame(0.016f);
  EXPECT_EQ(in.TouchCount(), 1);
}

TEST(Input, DeltaKeysAndBadIndex) {
  vd::Input in(540, 960);
  in.PointerDown(3, {0, 0});
  in.BeginFrame(0.016f);
  in.PointerMove(3, {4, 3});
  in.KeyEvent(vd::Key::Escape, true);
  in.BeginFrame(0.016f);
  // GetTouch takes a position in the list, not a finger id: finger 3 is the only one down, so it
  // is touch 0. Its delta is the movement since the last frame, (4, 3) - (0, 0).
  EXPECT_EQ(in.GetTouch(0).deltaPosition, vd::Vec2(4, 3));
  EXPECT_TRUE(in.KeyDown(vd::Key::Escape));
  in.BeginFrame(0.016f);
  EXPECT_FALSE(in.KeyDown(vd::Key::Escape));
  EXPECT_TRUE(in.KeyHeld(vd::Key::Escape));
  vd::LogCapture logs;
  EXPECT_EQ(in.GetTouch(7).phase, TouchPhase::Cancelled);
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "out of range"), 1);
}

}  // namespace
