// Input scripts (--input-script FILE): pointer and key actions replayed through the engine's
// input injection, the path the mouse takes, so a scripted play runs the same in the window
// (where it can be watched) and headless. One JSON object a line; blank lines and lines that
// start with '#' are skipped:
//
//   {"do": "wait_until", "object": "playButton"}
//   {"do": "tap", "object": "playButton"}
//   {"do": "down", "x": 0.5, "y": 0.3}
//   {"do": "move", "x": 0.6, "y": 0.45, "frame": 40}
//   {"do": "up", "x": 0.6, "y": 0.45, "at": 2.5}
//   {"do": "key", "key": "Escape"}
//   {"do": "screenshot", "file": "home.png"}
//   {"do": "wait_until", "frame": 300}
//
// Actions:
//   down, move, up  the finger ("finger", 0 by default, 0 is also the mouse) at "x", "y":
//                   fractions of the screen from its lower left corner (0..1, y up).
//   tap             down, then up a frame later: at "x", "y", or at the centre of the UI
//                   object named "object".
//   key             a press of "key" (Escape, Space, Return, Backspace, Tab, Left, Right, Up,
//                   Down, F1..F12, A..Z, 0..9), released a frame later.
//   wait_until      until the UI object named "object" is active, or until "frame".
//   screenshot      a PNG of the next frame into "file"; skipped in runs without a window.
// When: actions run in file order. "frame": N runs it so that its input reaches the game in
// frame N (the first frame is 1); "at": S in the first frame that starts at S seconds of real
// time or later. Each down, move, up, tap and key takes a frame of its own: an action runs at
// least one frame after the input action before it.
// UI objects: an object with a rectangle (RectTransform), active in hierarchy, in any loaded
// scene, found by its exact name. A tap waits until the object is active, stands still (the
// same rectangle on the screen as in the frame before: not growing or sliding in) and, when it
// has a pointer target, until its centre is not covered by another one; a tap or wait_until
// that still waits after "timeout" seconds of real time (10 by default) fails the run, naming
// the object and the line.
#pragma once

#include "engine/core/math.h"
#include "engine/input/input.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

class Engine;
class SceneObject;

struct ScriptAction {
  enum class Kind { Down, Move, Up, Tap, Key, WaitUntil, Screenshot };
  Kind kind = Kind::Tap;
  int line = 0;
  long long frame = -1;  // runs in this frame or later; -1: no frame given
  double at = -1;        // runs at this real time or later; -1: none given
  int finger = 0;
  bool hasPoint = false;
  Vec2 point{0};              // fractions of the screen, y up
  std::string object;         // tap, wait_until
  long long untilFrame = -1;  // wait_until
  Key key = Key::Unknown;
  std::string file;  // screenshot
  double timeout = 10;

  bool IsInput() const {
    return kind == Kind::Down || kind == Kind::Move || kind == Kind::Up || kind == Kind::Tap || kind == Kind::Key;
  }
};

class InputScript {
 public:
  // Reads and checks a whole script; on failure `error` says what is wrong and on which line
  // ("line 3: ..."), or why the file cannot be read.
  static std::optional<InputScript> Load(const std::filesystem::path& file, std::string& error);
  static std::optional<InputScript> Parse(std::string_view text, std::string name, std::string& error);

  // The file as the run names it in messages.
  const std::string& Name() const { return _name; }
  const std::vector<ScriptAction>& Actions() const { return _actions; }

 private:
  std::string _name;
  std::vector<ScriptAction> _actions;
};

// Plays a script into an engine: call BeforeFrame before every frame (the headless runner and
// the game's loop do).
class InputScriptPlayer {
 public:
  explicit InputScriptPlayer(InputScript script);

  void BeforeFrame(Engine& engine);

  bool Finished() const { return _next >= _script.Actions().size() && !_release; }
  bool Failed() const { return !_failure.empty(); }
  // "<file>:<line>: ..." once the run has to stop.
  const std::string& Failure() const { return _failure; }
  // The script line of the action still to do (0 once finished).
  int PendingLine() const { return _next < _script.Actions().size() ? _script.Actions()[_next].line : 0; }
  const std::string& Name() const { return _script.Name(); }

  // Takes the screenshot actions (a window's run); without one they are skipped.
  using ScreenshotRequest = std::function<void(const std::filesystem::path& file, const ScriptAction& action)>;
  void SetScreenshotHandler(ScreenshotRequest handler) { _screenshot = std::move(handler); }

  // The active UI object of that name in any loaded scene, or null.
  static SceneObject* FindUiObject(Engine& engine, std::string_view name);

 private:
  enum class Outcome { Done, Waiting, Failed };
  Outcome Run(Engine& engine, const ScriptAction& a, unsigned long long frame);
  Outcome WaitFor(const ScriptAction& a, const std::string& problem, double now);

  struct Release {
    bool key = false;
    Key keyCode = Key::Unknown;
    int finger = 0;
    Vec2 position{0};
  };

  InputScript _script;
  size_t _next = 0;
  unsigned long long _lastInputFrame = 0;
  std::optional<Release> _release;
  double _waitStart = -1;  // real time the current action began to wait
  // Where a tap's object was in the frame before (it taps once the object stands still).
  std::array<Vec2, 2> _seenBox{};
  unsigned long long _seenFrame = 0;
  std::string _failure;
  ScreenshotRequest _screenshot;
  bool _skippedScreenshotsNoted = false;
  bool _finishNoted = false;
};

}  // namespace vd
