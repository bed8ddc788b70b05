/*
 * Turns the real time since enabling into a drawing scale that rises and falls along a cosine
 * curve.
 */
#include "engine/ui/pulse.h"

#include "engine/core/math.h"
#include "engine/object/type_builder.h"
#include "engine/time/time.h"

#include <cmath>

namespace vd {

void Pulse::Describe(TypeBuilder<Pulse>& t) {
  t.Field("amplitude", &Pulse::_amplitude);
  t.Field("period", &Pulse::_period);
}

VD_REGISTER(Pulse)

void Pulse::OnEnable() { _since = Time::RealNow(); }

float Pulse::ScaleAt(double seconds) const {
  if (_period <= 0 || seconds <= 0) return 1;
  // With amplitude 0.05 and period 1.1, 0.55 seconds give phase 0.5, cosine -1 and scale 1.05.
  double phase = std::fmod(seconds / _period, 1.0);
  // Starts at rest and eases in and out of the swell.
  return 1.0f + _amplitude * static_cast<float>(0.5 - 0.5 * std::cos(phase * 2.0 * math::kPi));
}

float Pulse::VisualScale() const { return IsActiveAndEnabled() ? ScaleAt(Time::RealNow() - _since) : 1.0f; }

}  // namespace vd
