// Button: takes a press and a release of the same pointer (finger or mouse) on itself, when it
// is the topmost pointer target there and interactable (itself and every UI group above), and
// then calls its click listeners in order: the calls configured in the scene, then those added
// by code. While pressed it tints its target graphic.
//
//   {"type": "Button", "interactable": true, "targetGraphic": "playButton",
//    "transition": "ColorTint", "normalColor": [1, 1, 1, 1], "pressedColor": [0.78, 0.78, 0.78, 1],
//    "disabledColor": [0.78, 0.78, 0.78, 0.5], "fadeDuration": 0.1,
//    "onClick": [{"target": "home", "component": "PanelHome", "method": "Start_OnClick"}]}
#pragma once

#include "engine/core/math.h"
#include "engine/event/configured_event.h"
#include "engine/object/component.h"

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

  // Calls the click listeners now, as a click would.
  void Click();

  // --- for the UI's pointer routing ---
  void SetPressed(bool pressed) { _pressed = pressed; }
  void UpdateTint(float realDelta);

 protected:
  void OnDisable() override;

 private:
  bool _interactable = true;
  Ref<Graphic> _targetGraphic;
  ButtonTransition _transition = ButtonTransition::ColorTint;
  Color _normalColor = Color::White();
  Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float _fadeDuration = 0.1f;
  bool _pressed = false;
  Color _tint = Color::White();
};

}  // namespace vd
