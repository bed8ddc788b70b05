// The spin screen's wheel and what a slot can hold: a spin turns the wheel for its spin time
// to stop on a slot, then calls back; closing the screen mid-spin puts it on the slot at once.
#pragma once

#include "engine/object/type_builder.h"
#include "game/ui/animation_curve.h"

#include <functional>

namespace game {

VD_ENUM(TypeSpinReward, int, Coin, Skin, Weapon)

struct SpinRewardInfo {
  int IDItem = 0;
  TypeSpinReward Type = TypeSpinReward::Coin;
  int Count = 0;
};

class SpinWheel : public vd::Component {
  VD_TYPE(SpinWheel, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<SpinWheel>& t);

  // Turns the wheel to stop on slot `weapon` (a slot index) and calls back at the end; false
  // (and nothing done) while it turns.
  bool Spin(int weapon, std::function<void()> callBack);
  // The angle the wheel comes to rest at for a slot, and the whole turn from `start` to it.
  float TargetAngle(int slot) const { return spinTime * 360.0f - anglePerItem * static_cast<float>(slot) + 150.0f; }

  vd::Transform* Content() const { return content.Get(); }
  float SpinTime() const { return spinTime; }

  vd::Ref<vd::Transform> content;
  AnimationCurve animationCurve;
  bool spinning = false;
  float anglePerItem = 60;
  float spinTime = 5;

 protected:
  void OnDisable() override;

 private:
  vd::Routine SpinTheWheel(float time, float maxAngle);
  void Finish();

  std::function<void()> _callBack;
  float _maxAngle = 0;
};

}  // namespace game
