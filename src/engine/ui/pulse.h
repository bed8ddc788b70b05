// Pulse: the "press me" breathing of a primary button. Its object and everything below it
// draw scaled about the rectangle's centre, from 1 up to 1 + amplitude and back, once per
// period of real time (a slowed game clock does not slow it). Drawing only: layout, hit
// areas and element animations of the same object are untouched.
//
//   {"type": "Pulse", "amplitude": 0.05, "period": 1.1}
#pragma once

#include "engine/object/component.h"

namespace vd {

class Pulse : public Component {
  VD_TYPE(Pulse, Component)
 public:
  static void Describe(TypeBuilder<Pulse>& t);

  float Amplitude() const { return _amplitude; }
  void SetAmplitude(float a) { _amplitude = a; }
  float Period() const { return _period; }
  void SetPeriod(float p) { _period = p; }

  // The scale to draw at, `seconds` of real time after it was enabled.
  float ScaleAt(double seconds) const;
  // The scale to draw at now.
  float VisualScale() const;

 protected:
  void OnEnable() override;

 private:
  float _amplitude = 0.05f;
  float _period = 1.1f;
  double _since = 0;
};

}  // namespace vd
