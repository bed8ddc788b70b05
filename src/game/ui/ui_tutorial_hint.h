// The first duel's hints, which the in-game panel switches on together with the weapon offer.
//
// UITutorialHint: shows its content only while the widget it explains is up (the weapon row,
// then the push button), so that each hint speaks at its moment and none stays behind.
//
// UIHandPointer: a hand that shows a drag: its fingertip starts beside a limb handle of the
// player's fighter (found by name in the fighter's current skin, placed on the screen through
// the active camera), pointing at the ring without covering it, and slides off toward an
// offset, again and again, until the player takes a ring.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"

#include <string>

namespace game {

class UITutorialHint : public vd::Component {
  VD_TYPE(UITutorialHint, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UITutorialHint>& t);

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  void Sync();
  vd::Ref<vd::SceneObject> _showWhile;
  vd::Ref<vd::SceneObject> _content;
};

class UIHandPointer : public vd::Component {
  VD_TYPE(UIHandPointer, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIHandPointer>& t);

  // Where the hand starts now, in screen pixels; false while the handle is not found.
  bool StartPoint(vd::Vec2& out) const;

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  std::string _handle = "HandR";
  vd::Vec2 _tipOffset{0, 0};       // reference units from the handle to the fingertip
  vd::Vec2 _dragOffset{160, 120};  // reference units
  float _seconds = 1.2f;
  float _elapsed = 0;
};

}  // namespace game
