/*
 * Forwards each static call to the current engine's frame clock, checking first that an engine
 * exists, so game code can ask for the time without holding a clock.
 */
#include "engine/time/time.h"

#include "engine/app/engine.h"

namespace vd {

float Time::Delta() { return Engine::HasCurrent() ? Engine::Current().Clock().Delta() : 0.0f; }
float Time::UnscaledDelta() { return Engine::HasCurrent() ? Engine::Current().Clock().UnscaledDelta() : 0.0f; }
double Time::Now() { return Engine::HasCurrent() ? Engine::Current().Clock().Now() : 0.0; }
double Time::RealNow() { return Engine::HasCurrent() ? Engine::Current().Clock().RealNow() : 0.0; }
float Time::FixedDelta() { return FrameClock::kFixedDelta; }
// Without an engine the scale is 1 and the target rate 60, the same values a new FrameClock starts
// with; times and the frame count read 0.
float Time::Scale() { return Engine::HasCurrent() ? Engine::Current().Clock().TimeScale() : 1.0f; }
void Time::SetScale(float scale) {
  // Without an engine the value is dropped, not kept for a later one.
  if (Engine::HasCurrent()) Engine::Current().Clock().SetTimeScale(scale);
}
unsigned long long Time::Frame() { return Engine::HasCurrent() ? Engine::Current().Clock().Frame() : 0; }
int Time::TargetFrameRate() { return Engine::HasCurrent() ? Engine::Current().Clock().TargetFrameRate() : 60; }
void Time::SetTargetFrameRate(int fps) {
  if (Engine::HasCurrent()) Engine::Current().Clock().SetTargetFrameRate(fps);
}

}  // namespace vd
