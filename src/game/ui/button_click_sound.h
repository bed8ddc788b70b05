// ButtonClickSound: every button below its object (switched off ones too) plays the click
// sound when clicked. Put once on a canvas, so that every press is heard.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace game {

// SFX_Click, at most once a frame: a button whose own handler clicks too (a sound switch, the
// spin reward's claim) is heard once, not doubled by the canvas.
void PlayClickSound();

class ButtonClickSound : public vd::Component {
  VD_TYPE(ButtonClickSound, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ButtonClickSound>& t) { (void)t; }

 protected:
  void OnCreate() override;
};

}  // namespace game
