/*
 * Steps an engine one frame at a time at the caller's request. The other stepping helpers go
 * through Frame, which lets the script player feed its input before the engine runs, so a script
 * set by PlayScript also moves on during taps, drags and waits. Touches go straight to the
 * engine's input, and a frame has to follow for the game to see them.
 */
#include "engine/app/headless.h"

#include "engine/input/input.h"

namespace vd {

HeadlessRunner::HeadlessRunner(EngineConfig config) {
  config.headless = true;
  _engine = std::make_unique<Engine>(std::move(config));
}

HeadlessRunner::~HeadlessRunner() = default;

void HeadlessRunner::Frame(double dt) {
  if (_script) _script->BeforeFrame(*_engine);
  _engine->RunFrame(dt);
}

void HeadlessRunner::Frames(int count, double dt) {
  for (int i = 0; i < count; ++i) Frame(dt);
}

InputScriptPlayer& HeadlessRunner::PlayScript(InputScript script) {
  // A second call destroys the former player, so a reference returned earlier must be dropped.
  _script = std::make_unique<InputScriptPlayer>(std::move(script));
  return *_script;
}

void HeadlessRunner::AdvanceGameTime(double seconds, double dt, int maxFrames) {
  // The 1e-9 absorbs rounding: 60 steps of 1/60 s can sum to just under 1 s and would otherwise
  // cost a 61st frame.
  double target = _engine->Clock().Now() + seconds - 1e-9;
  int n = 0;
  do {
    Frame(dt);
  } while (_engine->Clock().Now() < target && ++n < maxFrames);
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, int maxFrames, double dt) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Frame(dt);
  }
  return done();
}

void HeadlessRunner::TouchDown(Vec2 p, int finger) { _engine->GetInput().PointerDown(finger, p); }
void HeadlessRunner::TouchMove(Vec2 p, int finger) { _engine->GetInput().PointerMove(finger, p); }
void HeadlessRunner::TouchUp(Vec2 p, int finger) { _engine->GetInput().PointerUp(finger, p); }

void HeadlessRunner::Tap(Vec2 p, int finger) {
  TouchDown(p, finger);
  Frame();
  TouchUp(p, finger);
  Frame();
}

void HeadlessRunner::Drag(Vec2 from, Vec2 to, int steps, int finger) {
  TouchDown(from, finger);
  Frame();
  for (int i = 1; i <= steps; ++i) {
    TouchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), finger);
    Frame();
  }
  TouchUp(to, finger);
  Frame();
}

}  // namespace vd
