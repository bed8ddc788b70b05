// WeaponView: the close-up of the weapon stand. The stand stands away from the stage, where no
// view of the duel sees it, with a camera of its own that looks at it alone; that camera is
// switched on while a screen that shows a weapon is open (a UIWeaponWindow on it) and off when
// the last such screen closes, so the duel's views take over again.
//
// UIWeaponWindow: marks a screen (or a part of one) that shows the weapon stand while it is
// shown.
#pragma once

#include "game/core/singleton.h"

#include <vector>

namespace vd {
class SceneObject;
}

namespace game {

class WeaponView : public Singleton<WeaponView> {
  VD_TYPE(WeaponView, Singleton<WeaponView>)
 public:
  static void Describe(vd::TypeBuilder<WeaponView>& t);

  void Open(const vd::Component& window);
  void Close(const vd::Component& window);
  bool IsOpen() const;

 private:
  void Apply();

  vd::Ref<vd::SceneObject> _camera;
  std::vector<vd::Ref<vd::Component>> _windows;
};

class UIWeaponWindow : public vd::Component {
  VD_TYPE(UIWeaponWindow, vd::Component)
 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
