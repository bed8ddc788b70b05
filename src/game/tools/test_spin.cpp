#include "game/tools/test_spin.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/ui/spin_wheel.h"

namespace game {

void TestSpin::Describe(vd::TypeBuilder<TestSpin>& t) {
  t.Field("_spinWheel", &TestSpin::_spinWheel);
  t.Method("Spin_OnClick", &TestSpin::Spin_OnClick);
}
VD_REGISTER(TestSpin)

void TestSpin::Spin_OnClick() {
  SpinWheel* wheel = _spinWheel.Get();
  if (!wheel) {
    vd::Log::Warning("TestSpin '{}': no spin wheel", GetObject().Name());
    return;
  }
  // Drawn even when the wheel refuses, as every press moves the shared sequence.
  const int idReward = vd::Random::Range(0, kIndices);
  if (wheel->Spin(idReward, [idReward] { vd::Log::Info("Receive {}", idReward + 1); })) _lastIndex = idReward;
}

}  // namespace game
