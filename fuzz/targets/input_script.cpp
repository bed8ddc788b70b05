// The input-script parser (--input-script FILE): a script is refused with the line that is
// wrong, or read into actions that hold only values the player can play.
#include "fuzz_target.h"

#include "engine/app/input_script.h"

// A refusal ends the run once its message is checked; a script that is taken must then keep every
// range below.
VD_FUZZ_TARGET(input_script) {
  std::string error;
  auto script = vd::InputScript::Parse(fuzz::Text(data, size), "fuzz.jsonl", error);
  if (!script) {
    // rfind at position 0 is a starts-with test. The one message without a line number concerns
    // the script as a whole.
    fuzz::Check(error.rfind("line ", 0) == 0 || error == "no actions in it", "the refusal names no line: {}", error);
    return;
  }
  fuzz::Check(!script->Actions().empty(), "a script without actions was taken");
  int line = 0;
  for (const vd::ScriptAction& a : script->Actions()) {
    // Strictly rising from 0, so lines count from 1 and no two actions share one.
    fuzz::Check(a.line > line, "line {} after line {}", a.line, line);
    line = a.line;
    fuzz::Check(a.finger >= 0 && a.finger <= 9, "line {}: finger {}", a.line, a.finger);
    fuzz::Check(a.frame == -1 || (a.frame >= 1 && a.frame <= INT32_MAX), "line {}: frame {}", a.line, a.frame);
    fuzz::Check(a.untilFrame == -1 || a.untilFrame >= 1, "line {}: until frame {}", a.line, a.untilFrame);
    // A NaN fails each of these comparisons, so it is caught here as well as a value out of range.
    fuzz::Check(a.at == -1 || (a.at >= 0 && a.at <= 1e7), "line {}: at {}", a.line, a.at);
    fuzz::Check(a.timeout > 0 && a.timeout <= 3600, "line {}: timeout {}", a.line, a.timeout);
    if (a.hasPoint) {
      fuzz::Check(a.point.x >= 0 && a.point.x <= 1 && a.point.y >= 0 && a.point.y <= 1, "line {}: point off screen",
                  a.line);
    }
    using K = vd::ScriptAction::Kind;
    if (a.kind == K::Down || a.kind == K::Move || a.kind == K::Up) fuzz::Check(a.hasPoint, "line {}: no point", a.line);
    // Unequal bools mean exactly one of the two: neither a bare tap nor one with both a point and
    // an object passes.
    if (a.kind == K::Tap)
      fuzz::Check(a.hasPoint != !a.object.empty(), "line {}: a tap of a point or an object", a.line);
    if (a.kind == K::Key) fuzz::Check(a.key != vd::Key::Unknown, "line {}: no key", a.line);
    if (a.kind == K::Screenshot) fuzz::Check(!a.file.empty(), "line {}: no file", a.line);
    if (a.kind == K::WaitUntil) {
      fuzz::Check((a.untilFrame != -1) != !a.object.empty(), "line {}: a wait for a frame or an object", a.line);
    }
  }
}
