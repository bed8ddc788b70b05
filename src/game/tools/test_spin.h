// TestSpin: the spin wheel's tester. A press turns the wheel to a random index of [0, 8) and,
// when it stops, logs "Receive " with the index counted from 1. Indices 6 and 7 lie beyond the
// wheel's six slots on purpose: the wheel turns on past slot 5 for them. Nothing is paid; the
// wheel's own screen is not told. While the wheel turns, a press does nothing.
//
//   {"type": "TestSpin", "_spinWheel": "spin/wheel"}
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace game {

class SpinWheel;

class TestSpin : public vd::Component {
  VD_TYPE(TestSpin, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<TestSpin>& t);
  static constexpr int kIndices = 8;

  void Spin_OnClick();

  SpinWheel* Wheel() const { return _spinWheel.Get(); }
  // The index of the last spin that started, or -1.
  int LastIndex() const { return _lastIndex; }

 private:
  vd::Ref<SpinWheel> _spinWheel;
  int _lastIndex = -1;
};

}  // namespace game
