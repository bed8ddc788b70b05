/*
 * Forwards static calls to the frame clock of the current engine context, looked up anew on each
 * call, so nothing is cached here when the context changes.
 */
#include "engine/time/time.h"

#include "engine/core/context.h"
#include "engine/time/clock.h"

namespace vd {
namespace {
// The running engine's clock; with none running, time stands still at its defaults.
FrameClock* Clock() { return HasCurrentContext() ? CurrentContext("Time").clock : nullptr; }
}  // namespace

float Time::Delta() { return Clock() ? Clock()->Delta() : 0.0f; }
float Time::UnscaledDelta() { return Clock() ? Clock()->UnscaledDelta() : 0.0f; }
double Time::Now() { return Clock() ? Clock()->Now() : 0.0; }
double Time::RealNow() { return Clock() ? Clock()->RealNow() : 0.0; }
// A constant, so it needs no running engine.
float Time::FixedDelta() { return FrameClock::kFixedDelta; }
// The fallback of 1 equals a new FrameClock's scale, as 60 does for the frame rate below.
float Time::Scale() { return Clock() ? Clock()->TimeScale() : 1.0f; }
// With no clock the value is dropped, not kept for a later engine.
void Time::SetScale(float scale) {
  if (FrameClock* c = Clock()) c->SetTimeScale(scale);
}
unsigned long long Time::Frame() { return Clock() ? Clock()->Frame() : 0; }
int Time::TargetFrameRate() { return Clock() ? Clock()->TargetFrameRate() : 60; }
void Time::SetTargetFrameRate(int fps) {
  if (FrameClock* c = Clock()) c->SetTargetFrameRate(fps);
}

}  // namespace vd
