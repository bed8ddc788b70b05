// TrapController: the wave's two optional traps, authored inactive. The level controller
// shows the ones the wave asks for; nothing hides them again (the stage is reloaded per wave).
#pragma once

#include "engine/object/scene_object.h"
#include "game/core/singleton.h"

namespace game {

class TrapController : public Singleton<TrapController> {
  VD_TYPE(TrapController, Singleton<TrapController>)
 public:
  static void Describe(vd::TypeBuilder<TrapController>& t);

  void ShowTrapUp();
  void ShowTrapDown();

  vd::SceneObject* TrapUp() const { return _trapUp.Get(); }
  vd::SceneObject* TrapDown() const { return _trapDown.Get(); }

 private:
  vd::Ref<vd::SceneObject> _trapUp;
  vd::Ref<vd::SceneObject> _trapDown;
};

}  // namespace game
