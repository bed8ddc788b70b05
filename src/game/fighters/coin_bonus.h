// CoinBonus: a coin pick-up of the bonus stage, collected once by the first cube of a body
// that touches it. Exactly 50 adds 50 to the level's bonus coins; more than 50 is the
// multiplier coin (the bonus result pays five times instead of three) and adds none; any
// other value changes nothing. A weapon already collected outranks the multiplier.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/physics/collider.h"

namespace game {

class CoinBonus : public vd::Component {
  VD_TYPE(CoinBonus, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<CoinBonus>& t);
  static constexpr int kCoin = 50;

  void Collect();
  int Coin() const { return _coin; }

 protected:
  void OnTriggerContact(vd::Collider& other) override;

 private:
  int _coin = kCoin;
};

}  // namespace game
