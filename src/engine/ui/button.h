// Button: takes a press and a release of the same pointer (finger or mouse) on itself, when it
// is the topmost pointer target there and interactable (itself and every UI group above), and
// then calls its click listeners in order: the calls configured in the scene, then those added
// by code. While pressed it tints its target graphic.
//
//   {"type": "Button", "interactable": true, "targetGraphic": "playButton",
//    "transition": "ColorTint", "normalColor": [1, 1, 1, 1], "pressedColor": [0.78, 0.78, 0.78, 1],
//    "disabledColor": [0.78, 0.78, 0.78, 0.5], "fadeDuration": 0.1,
//    "onClick": [{"target": "home", "component": "PanelHome", "method": "Start_OnClick"}]}
//
// Feedback that a phone game gives on every press, all optional:
//   "pressedScale": 0.92      the button and everything below it draw shrunk about its centre
//                             while pressed and spring back on release (drawing only: the
//                             area that takes the finger stays the same)
//   "greyWhenDisabled": true  while not interactable, everything below it draws greyed
//   "disabledSprite": "..."   and the target image shows this sprite (its own sprite back
//                             once interactable again)
#pragma once

#include "engine/core/math.h"
#include "engine/event/configured_event.h"
#include "engine/object/component.h"
#include "engine/render/sprite.h"

namespace vd {

class Graphic;

VD_ENUM(ButtonTransition, int, None, ColorTint)

class Button : public Component {
  VD_TYPE(Button, Component)
 public:
  static void Describe(TypeBuilder<Button>& t);

  ConfiguredEvent<> onClick;

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool i) { _interactable = i; }
  // Interactable, enabled and not in a UI group that is not interactable.
  bool IsInteractable() const;
  bool IsPressed() const { return _pressed; }

  // The graphic it tints: the configured one, else a graphic on its own object.
  Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* g);

  float PressedScale() const { return _pressedScale; }
  void SetPressedScale(float s) { _pressedScale = s; }
  bool GreyWhenDisabled() const { return _greyWhenDisabled; }
  void SetGreyWhenDisabled(bool g) { _greyWhenDisabled = g; }
  // The scale it draws at now (1 at rest), and whether it draws greyed now.
  float VisualScale() const { return _visualScale; }
  bool DrawsGreyed() const { return _greyWhenDisabled && !IsInteractable(); }

  // Calls the click listeners now, as a click would.
  void Click();

  // --- for the UI's pointer routing ---
  void SetPressed(bool pressed);
  // Tint, press scale and disabled sprite, moved on by a frame of real time.
  void UpdateFeedback(float realDelta);

 protected:
  void OnDisable() override;

 private:
  void UpdateSprite();

  bool _interactable = true;
  Ref<Graphic> _targetGraphic;
  ButtonTransition _transition = ButtonTransition::ColorTint;
  Color _normalColor = Color::White();
  Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float _fadeDuration = 0.1f;
  float _pressedScale = 1;
  bool _greyWhenDisabled = false;
  Ref<Sprite> _disabledSprite;
  bool _pressed = false;
  Color _tint = Color::White();
  // The press scale: an eased move from one scale to another.
  float _visualScale = 1, _scaleFrom = 1, _scaleTo = 1, _scaleElapsed = 0, _scaleDuration = 0;
  bool _scaleBack = false;  // springing back (overshoots a little)
  Ref<Sprite> _ownSprite;
  bool _showsDisabledSprite = false;
};

}  // namespace vd
