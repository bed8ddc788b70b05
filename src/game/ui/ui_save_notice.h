// UISaveNotice: tells the player, once per run, that progress could not be saved (a full disk).
// Its content (a small dark box with the text) shows for a few seconds of real time over every
// screen, taking no pointer; the game goes on, and each later save tries again. It lives in the
// persistent scene, so a save that failed before it was enabled is told too.
#pragma once

#include "engine/object/component.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/routine/routine.h"

namespace game {

class UISaveNotice : public vd::Component {
  VD_TYPE(UISaveNotice, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UISaveNotice>& t);

  bool Told() const { return _told; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnSaveFailed();
  vd::Routine IE_Show();

  vd::Ref<vd::SceneObject> _content;
  float _seconds = 4.0f;
  bool _told = false;
};

}  // namespace game
