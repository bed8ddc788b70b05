// Trap: a trigger on a trap object that kills the player's fighter when one of its cubes
// touches it. The enemy's cubes, weapons and everything else pass. A fighter that has died
// or won is left alone, so a trap never breaks a winner and kills only once.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace game {

class Trap : public vd::Component {
  VD_TYPE(Trap, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<Trap>&) {}

 protected:
  void OnTriggerContact(vd::Collider& other) override;
};

}  // namespace game
