// CollectionSystem: the coin flight. A burst of coin sprites springs out around a spawn point,
// flies to the coin counter and only then calls back the screen that started it, which adds
// its coins in that callback so that the counter counts up as the coins arrive. Every flight
// pays exactly once: when it ends, or at once when its component is disabled before (the
// screen closes, its scene unloads), and a new flight first pays the one still pending.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

#include <functional>
#include <vector>

namespace game {

class CollectionSystem : public vd::Component {
  VD_TYPE(CollectionSystem, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<CollectionSystem>& t);

  // Stores the callback and starts the flight; returns at once. A flight that cannot run (its
  // object is inactive) calls back at once.
  void ShowEffect(std::function<void()> callBack);

  bool IsFlying() const { return static_cast<bool>(_callBack); }
  float Duration() const { return _timeExpand + _timeMove2Target; }
  const std::vector<vd::Ref<vd::Transform>>& Items() const { return _items; }
  vd::Transform* PointTarget() const { return _pointTarget.Get(); }

 protected:
  void OnDisable() override;

 private:
  vd::Routine IE_ShowEffect();
  void Pay();

  std::vector<vd::Ref<vd::Transform>> _items;
  vd::Ref<vd::Transform> _pointSpawn;
  vd::Ref<vd::Transform> _pointTarget;
  float _timeExpand = 0.5f;
  float _timeMove2Target = 0.6f;
  // In the spawn point's own units (canvas units on a screen), so that the burst keeps its
  // size on every screen.
  float _radiusExpand = 150;
  float _scaleExpand = 1.2f;
  std::function<void()> _callBack;
  vd::RoutineHandle _flight;
};

// Coins granted (and saved) already, shown: the flight flies and the coin counters count them
// in as it lands; without a flight they count at once.
void ShowGrantedCoins(CollectionSystem* flight);

}  // namespace game
