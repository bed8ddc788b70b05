/*
 * Turns script text into checked actions, then feeds them to the engine's input one frame at a
 * time. Parse reads each line through ReadAction, whose helpers throw a LineError on the first
 * mistake, and Parse turns that into an error text, so a script is taken whole or not at all. The
 * player then keeps a cursor into the actions. BeforeFrame first sends the release left over from
 * a tap or key, then runs actions until one has to wait or needs a frame of its own. It must be
 * called once before each frame, because the frame counter decides both the spacing of input and
 * whether a tap's object stands still.
 */
#include "engine/app/input_script.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/scene/scene.h"
#include "engine/serial/json_read.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_cast.h"
#include "engine/ui/ui_module.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <set>
#include <sstream>

namespace vd {

// --- reading a script -----------------------------------------------------------------------

namespace {

using Json = nlohmann::json;

struct ActionName {
  const char* name;
  ScriptAction::Kind kind;
};
constexpr ActionName kActions[] = {
    {"down", ScriptAction::Kind::Down},
    {"move", ScriptAction::Kind::Move},
    {"up", ScriptAction::Kind::Up},
    {"tap", ScriptAction::Kind::Tap},
    {"key", ScriptAction::Kind::Key},
    {"wait_until", ScriptAction::Kind::WaitUntil},
    {"screenshot", ScriptAction::Kind::Screenshot},
};
// Written out by hand for the error messages, so a new action needs an entry here as well as in
// kActions, ReadAction and Run.
constexpr const char* kActionList = "down, move, up, tap, key, wait_until or screenshot";

// A line that is wrong: thrown inside the reader, caught per line.
struct LineError {
  std::string text;
};

// Because this never returns, a switch case may end in a call to it without a break, as in Number,
// Whole and Parse.
[[noreturn]] void Fail(std::string text) { throw LineError{std::move(text)}; }

// The value of a key, or null when the line has none.
const Json& Get(const Json& j, const char* key) {
  // Static, so that the reference returned for an absent key stays valid after the call.
  static const Json kNone;
  auto it = j.find(key);
  return it != j.end() ? *it : kNone;
}

double Number(const Json& j, const char* key, double min, double max) {
  double d = 0;
  switch (ReadNumber(Get(j, key), min, max, d)) {
    case NumberFit::Fits:
      break;
    case NumberFit::WrongKind:
      Fail(fmt::format("\"{}\" must be a number", key));
    case NumberFit::OutOfRange:
      Fail(fmt::format("\"{}\" must be from {} to {}", key, min, max));
  }
  return d;
}

long long Whole(const Json& j, const char* key, long long min, long long max) {
  int64_t n = 0;
  switch (ReadWhole(Get(j, key), min, max, n)) {
    case NumberFit::Fits:
      break;
    case NumberFit::WrongKind:
      Fail(fmt::format("\"{}\" must be a whole number", key));
    case NumberFit::OutOfRange:
      Fail(fmt::format("\"{}\" must be from {} to {}", key, min, max));
  }
  return n;
}

// Refusing an empty text matters beyond the message: an empty object name later means that a tap
// was given by position.
std::string Text(const Json& j, const char* key) {
  const Json& v = Get(j, key);
  if (!v.is_string() || v.get<std::string>().empty()) Fail(fmt::format("\"{}\" must be a text that is not empty", key));
  return v.get<std::string>();
}

// Settles the action first, since the keys allowed depend on it, then refuses foreign keys before
// it reads any value. Throws LineError on the first mistake.
ScriptAction ReadAction(const Json& j) {
  if (!j.is_object()) Fail("a line must be a JSON object such as {\"do\": \"tap\", \"object\": \"playButton\"}");
  if (!j.contains("do")) Fail(fmt::format("no \"do\" (one of {})", kActionList));
  if (!Get(j, "do").is_string()) Fail(fmt::format("\"do\" must be one of {}", kActionList));
  const std::string what = Get(j, "do").get<std::string>();
  ScriptAction a;
  bool known = false;
  for (const ActionName& n : kActions) {
    if (what == n.name) {
      a.kind = n.kind;
      known = true;
    }
  }
  if (!known) Fail(fmt::format("unknown action \"{}\" (one of {})", what, kActionList));

  // The keys each action takes; anything else is most likely a typing mistake.
  std::set<std::string> allowed = {"do", "frame", "at"};
  using K = ScriptAction::Kind;
  switch (a.kind) {
    case K::Down:
    case K::Move:
    case K::Up:
      allowed.insert({"x", "y", "finger"});
      break;
    case K::Tap:
      allowed.insert({"x", "y", "finger", "object", "timeout"});
      break;
    case K::Key:
      allowed.insert("key");
      break;
    case K::WaitUntil:
      allowed.insert({"object", "timeout"});
      break;
    case K::Screenshot:
      allowed.insert("file");
      break;
  }
  // A key that is valid elsewhere is refused too, such as "object" on a down, rather than silently
  // having no effect.
  for (auto& [key, value] : j.items()) {
    if (!allowed.count(key)) Fail(fmt::format("\"{}\" does not belong to a {}", key, what));
  }

  // For a wait "frame" is the end of the waiting, not its start, so it goes into untilFrame and
  // leaves a.frame at -1. That is also why "at" may stand beside it here but not in the other
  // actions.
  if (a.kind == K::WaitUntil) {
    const bool byObject = j.contains("object"), byFrame = j.contains("frame");
    // Equal flags mean that both keys were given or neither.
    if (byObject == byFrame) Fail("wait_until needs either \"object\" or \"frame\"");
    if (byFrame) a.untilFrame = Whole(j, "frame", 1, INT32_MAX);
    if (byObject) a.object = Text(j, "object");
    if (j.contains("at")) a.at = Number(j, "at", 0, 1e7);
  } else {
    if (j.contains("frame") && j.contains("at")) Fail("give \"frame\" or \"at\", not both");
    if (j.contains("frame")) a.frame = Whole(j, "frame", 1, INT32_MAX);
    if (j.contains("at")) a.at = Number(j, "at", 0, 1e7);
  }
  if (j.contains("finger")) a.finger = static_cast<int>(Whole(j, "finger", 0, 9));
  if (j.contains("timeout")) a.timeout = Number(j, "timeout", 0.001, 3600);

  const bool hasX = j.contains("x"), hasY = j.contains("y");
  if (hasX != hasY) Fail("a position needs both \"x\" and \"y\"");
  if (hasX) {
    a.hasPoint = true;
    for (int axis = 0; axis < 2; ++axis) {
      const char* key = axis == 0 ? "x" : "y";
      double d = 0;
      // Checked ahead of Number only for the clearer message: "x": 270 gets the hint about
      // fractions, while a value of the wrong kind falls through to Number, which reports it.
      if (ReadNumber(Get(j, key), 0, 1, d) == NumberFit::OutOfRange) {
        Fail(fmt::format("\"{}\" must be from 0 to 1 (a fraction of the screen, not pixels)", key));
      }
      a.point[axis] = static_cast<float>(Number(j, key, 0, 1));
    }
  }
  switch (a.kind) {
    case K::Down:
    case K::Move:
    case K::Up:
      if (!a.hasPoint) Fail(fmt::format("{} needs \"x\" and \"y\" (fractions of the screen, 0..1, y up)", what));
      break;
    case K::Tap:
      if (j.contains("object")) a.object = Text(j, "object");
      // True when the tap has both a point and an object, or neither of them.
      if (a.hasPoint == !a.object.empty()) Fail("tap needs either \"object\" or \"x\" and \"y\"");
      break;
    case K::Key: {
      std::string name = Text(j, "key");
      a.key = KeyFromName(name);
      if (a.key == Key::Unknown) {
        Fail(
            fmt::format("unknown key \"{}\" (Escape, Space, Return, Backspace, Tab, Left, Right, Up, Down, F1..F12, "
                        "A..Z, 0..9)",
                        name));
      }
      break;
    }
    case K::Screenshot:
      a.file = Text(j, "file");
      break;
    case K::WaitUntil:
      break;
  }
  return a;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string name, std::string& error) {
  InputScript script;
  script._name = std::move(name);
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counts blank and comment lines as well, so the number in a message is the one an editor
    // shows.
    ++number;
    // The file is opened in binary mode, so lines ending in CR LF still carry the CR here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    try {
      // A key given twice is a mistake whichever of the two was meant.
      JsonRead read = ReadJson(line, {.refuseRepeatedKeys = true});
      switch (read.failure) {
        case JsonReadError::None:
          break;
        case JsonReadError::RepeatedKey:
        case JsonReadError::TooDeep:
          Fail(read.error);
        case JsonReadError::Syntax:
          Fail("not JSON (one object a line, such as {\"do\": \"tap\", \"x\": 0.5, \"y\": 0.5})");
      }
      ScriptAction a = ReadAction(read.value);
      a.line = number;
      script._actions.push_back(std::move(a));
    } catch (const LineError& e) {
      error = fmt::format("line {}: {}", number, e.text);
      return std::nullopt;
    }
  }
  // A script holding only blank lines and comments is refused, not played as an instant success.
  if (script._actions.empty()) {
    error = "no actions in it";
    return std::nullopt;
  }
  return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  // Asked first because on some platforms opening a folder as a stream succeeds and only the
  // reading fails. If the query itself fails it yields false, and the open below reports the
  // problem.
  if (std::filesystem::is_directory(file, ec)) {
    error = "is a folder, not a file";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be read (no such file, or no permission)";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string(), error);
}

// --- playing it -----------------------------------------------------------------------------

InputScriptPlayer::InputScriptPlayer(InputScript script) : _script(std::move(script)) {}

// Walks each scene depth first, parents before children, with a stack of its own. Roots and
// children are pushed in reverse so that the first is popped first; among objects of the same
// name, the first in that order wins.
SceneObject* InputScriptPlayer::FindUiObject(Engine& engine, std::string_view name) {
  for (Scene* scene : engine.Scenes().SearchOrder()) {
    std::vector<SceneObject*> stack(scene->Roots().rbegin(), scene->Roots().rend());
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      // Skipping here also leaves out the whole subtree, as nothing below an inactive object is
      // active in the hierarchy.
      if (!o->ActiveInHierarchy()) continue;
      if (o->Name() == name && TypeCast<RectTransform>(&o->GetTransform())) return o;
      const auto& children = o->GetTransform().Children();
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetObject());
    }
  }
  return nullptr;
}

namespace {

// Lower left and upper right corners on the screen.
std::array<Vec2, 2> BoxOf(const SceneObject& o) {
  Vec3 corners[4];
  // The cast relies on the caller passing an object from FindUiObject, which returns only those
  // with a RectTransform.
  static_cast<const RectTransform&>(o.GetTransform()).GetWorldCorners(corners);
  return {Vec2(corners[0].x, corners[0].y), Vec2(corners[2].x, corners[2].y)};
}

bool HasPointerTarget(const SceneObject& o) {
  for (Graphic* g : o.GetComponentsInChildren<Graphic>()) {
    if (g->IsActiveAndEnabled() && g->RaycastTarget()) return true;
  }
  return false;
}

}  // namespace

// Called again in each frame the action is held up. The first call starts the time, and a change
// of problem does not restart it: with a timeout of 10, a tap first held up at 2 s fails in the
// first frame at 12 s or later, with whatever problem it has then.
InputScriptPlayer::Outcome InputScriptPlayer::WaitFor(const ScriptAction& a, const std::string& problem, double now) {
  if (_waitStart < 0) _waitStart = now;
  if (now - _waitStart < a.timeout) return Outcome::Waiting;
  _failure = fmt::format("{}:{}: {} after {} s", _script.Name(), a.line, problem, a.timeout);
  return Outcome::Failed;
}

InputScriptPlayer::Outcome InputScriptPlayer::Run(Engine& engine, const ScriptAction& a, unsigned long long frame) {
  using K = ScriptAction::Kind;
  Input& in = engine.GetInput();
  const double now = engine.Clock().RealNow();
  const Vec2 screen(static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight()));
  // On a 540 by 960 screen the point (0.5, 0.3) becomes pixel (270, 288).
  const Vec2 point = a.point * screen;
  switch (a.kind) {
    case K::Down:
      in.PointerDown(a.finger, point);
      return Outcome::Done;
    case K::Move:
      in.PointerMove(a.finger, point);
      return Outcome::Done;
    case K::Up:
      in.PointerUp(a.finger, point);
      return Outcome::Done;
    case K::Key:
      in.KeyEvent(a.key, true);
      // Only one release can be pending; BeforeFrame sends it before it runs another input action,
      // so this never overwrites one.
      _release = Release{true, a.key, 0, {}};
      return Outcome::Done;
    case K::Tap: {
      Vec2 at = point;
      if (!a.object.empty()) {
        UiModule* ui = engine.Module<UiModule>();
        if (ui) ui->Layout();  // one shown since the last drawing sits where it will be drawn
        SceneObject* o = FindUiObject(engine, a.object);
        if (!o) return WaitFor(a, fmt::format("tap: no active UI object named '{}'", a.object), now);
        // A finger taps what stands still: one that is still growing or sliding in would
        // be somewhere else at the release.
        std::array<Vec2, 2> box = BoxOf(*o);
        // Both corners must have moved less than half a pixel since the previous frame. If the
        // object was missing for a frame, _seenFrame is too old and the comparison starts over.
        const bool still = _seenFrame + 1 == frame && glm::length(box[0] - _seenBox[0]) < 0.5f &&
                           glm::length(box[1] - _seenBox[1]) < 0.5f;
        // Stored before the early return below, or the next frame would have nothing to compare
        // with.
        _seenBox = box;
        _seenFrame = frame;
        if (!still) return WaitFor(a, fmt::format("tap: '{}' is still moving", a.object), now);
        // Corners (100, 200) and (300, 260) give a tap at (200, 230).
        at = (box[0] + box[1]) * 0.5f;
        // An object without an active graphic that takes raycasts skips the cover test and is
        // tapped at its centre regardless.
        if (ui && HasPointerTarget(*o)) {
          Graphic* top = ui->WidgetAt(at);
          if (!top || !top->GetTransform().IsChildOf(&o->GetTransform())) {
            return WaitFor(
                a,
                top ? fmt::format("tap: the centre of '{}' is covered by '{}'", a.object, top->GetObject().Name())
                    : fmt::format("tap: '{}' takes no pointer at its centre", a.object),
                now);
          }
        }
      }
      in.PointerDown(a.finger, at);
      // Keeps the position of the press, so the release lands on the same pixel even if the object
      // moves in between.
      _release = Release{false, Key::Unknown, a.finger, at};
      return Outcome::Done;
    }
    case K::WaitUntil:
      // Waiting for a frame bypasses WaitFor, so the timeout does not apply to it.
      if (a.untilFrame > 0)
        return frame >= static_cast<unsigned long long>(a.untilFrame) ? Outcome::Done : Outcome::Waiting;
      if (FindUiObject(engine, a.object)) return Outcome::Done;
      return WaitFor(a, fmt::format("wait_until: no active UI object named '{}'", a.object), now);
    case K::Screenshot:
      // The action counts as done with or without a handler, so one script plays in both kinds of
      // run; the skipping is logged once.
      if (_screenshot) {
        _screenshot(a.file, a);
      } else if (!_skippedScreenshotsNoted) {
        _skippedScreenshotsNoted = true;
        Log::Info("Input script {}:{}: no window, so its screenshots are skipped", _script.Name(), a.line);
      }
      return Outcome::Done;
  }
  return Outcome::Done;
}

void InputScriptPlayer::BeforeFrame(Engine& engine) {
  // A failure is final: _next stays on the failed action, so PendingLine goes on naming its line.
  if (Failed()) return;
  // The frame about to run: input fed now is sampled in it.
  const unsigned long long frame = engine.Clock().Frame() + 1;
  const double now = engine.Clock().RealNow();
  // The release takes up this frame's input turn. A tap run for frame 5 goes down in 5 and up in
  // 6, and the next input action can run in 7 at the earliest.
  if (_release) {
    Input& in = engine.GetInput();
    if (_release->key) {
      in.KeyEvent(_release->keyCode, false);
    } else {
      in.PointerUp(_release->finger, _release->position);
    }
    _release.reset();
    _lastInputFrame = frame;
  }
  const auto& actions = _script.Actions();
  // Actions that are not input do not use up the frame, so several can run in one call, even right
  // after a tap.
  while (_next < actions.size()) {
    const ScriptAction& a = actions[_next];
    if (a.IsInput() && _lastInputFrame >= frame) break;
    if (a.frame > 0 && frame < static_cast<unsigned long long>(a.frame)) break;
    // The small tolerance keeps rounding in the clock from delaying an action by a whole frame.
    if (a.at >= 0 && now + 1e-9 < a.at) break;
    Outcome outcome = Run(engine, a, frame);
    if (outcome == Outcome::Failed) {
      Log::Error("Input script failed: {}", _failure);
      return;
    }
    if (outcome == Outcome::Waiting) break;
    // The wait time and the last seen box belong to the action just done; left in place, they
    // would shorten the next action's timeout or be compared with another object.
    _waitStart = -1;
    _seenFrame = 0;
    if (a.IsInput()) _lastInputFrame = frame;
    ++_next;
  }
  // Finished also requires that no release is pending, so after a closing tap or key this is
  // logged one frame later.
  if (Finished() && !_finishNoted) {
    _finishNoted = true;
    Log::Info("Input script {}: every action done by frame {}", _script.Name(), frame);
  }
}

}  // namespace vd
