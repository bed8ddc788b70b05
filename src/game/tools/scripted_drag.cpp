/*
 * Plays one pointer drag through the engine's input as a per-frame state machine: Waiting, Moving,
 * Holding, Done. The clock adds up frame deltas and restarts at zero after the press and again at
 * the end of the move. World points are projected through the active camera on each use, so the
 * target follows a moving camera, while the pressed point stays fixed in screen space.
 */
#include "game/tools/scripted_drag.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"

#include <algorithm>

namespace game {

void ScriptedDrag::Describe(vd::TypeBuilder<ScriptedDrag>& t) {
  t.Field("_from", &ScriptedDrag::_from);
  t.Field("_to", &ScriptedDrag::_to);
  t.Field("_delay", &ScriptedDrag::_delay);
  t.Field("_moveSeconds", &ScriptedDrag::_moveSeconds);
  t.Field("_holdSeconds", &ScriptedDrag::_holdSeconds);
  t.Field("_finger", &ScriptedDrag::_finger);
}
VD_REGISTER(ScriptedDrag)

vd::Vec2 ScriptedDrag::Screen(vd::Vec3 world) const {
  vd::Camera* cam = vd::Camera::Active();
  return cam ? vd::Vec2(cam->WorldToScreenPoint(world)) : vd::Vec2(0);
}

void ScriptedDrag::OnFrame() {
  if (_stage == Stage::Done) return;
  vd::Input& input = vd::Engine::Current().GetInput();
  _clock += vd::Time::Delta();
  switch (_stage) {
    case Stage::Waiting:
      if (_clock < _delay) return;
      // Checked only once the delay is over; without an object or a camera at that moment the drag
      // is given up for good.
      if (!_from || !vd::Camera::Active()) {
        vd::Log::Warning("ScriptedDrag '{}': needs an object to press on and a camera", GetObject().Name());
        _stage = Stage::Done;
        return;
      }
      _start = Screen(_from->Position());
      input.PointerDown(_finger, _start);
      _stage = Stage::Moving;
      _clock = 0;
      return;
    case Stage::Moving: {
      // With the default 0.5 s, a clock of 0.25 gives t = 0.5, halfway; a zero or negative
      // duration goes to 1 without dividing.
      const float t = _moveSeconds > 0 ? std::min(1.0f, _clock / _moveSeconds) : 1.0f;
      input.PointerMove(_finger, _start + (Screen(_to) - _start) * t);
      if (t >= 1) {
        _stage = Stage::Holding;
        _clock = 0;
      }
      return;
    }
    case Stage::Holding:
      input.PointerMove(_finger, Screen(_to));
      if (_clock < _holdSeconds) return;
      input.PointerUp(_finger, Screen(_to));
      _stage = Stage::Done;
      return;
    case Stage::Done:
      return;
  }
}

}  // namespace game
