// HeadlessRunner: drives an engine without a window, with a manual clock and injected input,
// so that tests and tools can say "run 90 frames at 1/60 s", "touch down at (x, y)",
// "advance 1.5 s of game time".
#pragma once

#include "engine/app/engine.h"
#include "engine/app/input_script.h"
#include "engine/core/math.h"

#include <functional>
#include <memory>

namespace vd {

class HeadlessRunner {
 public:
  explicit HeadlessRunner(EngineConfig config);
  ~HeadlessRunner();

  Engine& GetEngine() { return *_engine; }

  void Frame(double dt = 1.0 / 60.0);
  void Frames(int count, double dt = 1.0 / 60.0);
  // Frames of `dt` real time until the game clock has advanced by `seconds` (at least one
  // frame); stops early after `maxFrames`.
  void AdvanceGameTime(double seconds, double dt = 1.0 / 60.0, int maxFrames = 100000);
  // Frames until the predicate holds; false when it did not within `maxFrames`.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 10000, double dt = 1.0 / 60.0);

  // Touch input in screen pixels (y up); finger 0 is also the mouse.
  void TouchDown(Vec2 position, int finger = 0);
  void TouchMove(Vec2 position, int finger = 0);
  void TouchUp(Vec2 position, int finger = 0);
  // Down, a frame, up, a frame.
  void Tap(Vec2 position, int finger = 0);
  // Down at `from`, `steps` frames of moves to `to`, up.
  void Drag(Vec2 from, Vec2 to, int steps = 10, int finger = 0);

  // Plays an input script before every frame from now on, as the game's loop does; the
  // player tells its progress and failure.
  InputScriptPlayer& PlayScript(InputScript script);

 private:
  std::unique_ptr<Engine> _engine;
  std::unique_ptr<InputScriptPlayer> _script;
};

}  // namespace vd
