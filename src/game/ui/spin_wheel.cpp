#include "game/ui/spin_wheel.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/time/time.h"

namespace game {

void SpinWheel::Describe(vd::TypeBuilder<SpinWheel>& t) {
  t.Field("content", &SpinWheel::content);
  t.Field("animationCurve", &SpinWheel::animationCurve);
  t.Field("anglePerItem", &SpinWheel::anglePerItem);
  t.Field("spinTime", &SpinWheel::spinTime);
}
VD_REGISTER(SpinWheel)

bool SpinWheel::Spin(int weapon, std::function<void()> callBack) {
  // The running spin keeps its own target and callback; the new callback is dropped without being
  // called.
  if (spinning) return false;
  if (!content) {
    vd::Log::Warning("SpinWheel '{}': no content to turn", GetObject().Name());
    return false;
  }
  _callBack = std::move(callBack);
  // With the default 5 s and 60 degrees per slot, slot 2 gives 1800 - 120 + 150 = 1830: five whole
  // turns and 30 degrees.
  _maxAngle = TargetAngle(weapon);
  spinning = true;
  if (!IsActiveAndEnabled()) {
    // A wheel that cannot turn (its screen is closed) lands on the slot at once.
    Finish();
    // On this path the callback has already run by the time the caller sees true.
    return true;
  }
  StartRoutine(SpinTheWheel(spinTime, _maxAngle));
  return true;
}

// Turns from the current angle to `maxAngle` along the curve, which is given the elapsed share of
// the time from 0 up to 1. A time of 0 skips the loop, so there is no division by zero, and the
// wheel lands straight away.
vd::Routine SpinWheel::SpinTheWheel(float time, float maxAngle) {
  spinning = true;
  float elapsed = 0;
  const float start = content->LocalEulerAngles().z;
  const float turn = maxAngle - start;
  while (elapsed < time) {
    // Content that disappears during the turn only stops the drawing; the loop runs on and Finish
    // still calls back.
    if (vd::Transform* c = content.Get()) {
      c->SetLocalEulerAngles({0, 0, start + turn * animationCurve.Evaluate(elapsed / time)});
    }
    elapsed += vd::Time::Delta();
    co_await vd::NextFrame();
  }
  Finish();
}

void SpinWheel::Finish() {
  // The last step of the loop falls short of the full time, so the exact resting angle is set
  // here.
  if (vd::Transform* c = content.Get()) c->SetLocalEulerAngles({0, 0, _maxAngle});
  spinning = false;
  // The callback is taken out and the state reset before the call. A second Finish then calls
  // nothing, and the callback itself may start another spin without its new callback being wiped.
  auto callBack = std::move(_callBack);
  _callBack = nullptr;
  if (callBack) callBack();
}

void SpinWheel::OnDisable() {
  // The screen closed mid-spin: the wheel stops on its slot and the prize (paid when the spin
  // started) is shown now.
  if (spinning) Finish();
}

}  // namespace game
