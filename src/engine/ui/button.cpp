/*
 * Gives a button its press, disabled and click behaviour. SetPressed only records the state and
 * sets up a scale animation; UpdateFeedback, given the elapsed time, then swaps the sprite,
 * advances the scale and moves the tint toward the colour for the current state. IsInteractable
 * decides between the disabled and normal looks, and OnDisable drops the press and puts scale and
 * tint back to neutral.
 */
#include "engine/ui/button.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/tween/ease.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_cast.h"
#include "engine/ui/ui_group.h"

namespace vd {
namespace {
constexpr float kPressSeconds = 0.07f;
constexpr float kReleaseSeconds = 0.2f;
}  // namespace

void Button::Describe(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::_interactable);
  t.Field("targetGraphic", &Button::_targetGraphic);
  t.Field("transition", &Button::_transition);
  t.Field("normalColor", &Button::_normalColor);
  t.Field("pressedColor", &Button::_pressedColor);
  t.Field("disabledColor", &Button::_disabledColor);
  t.Field("fadeDuration", &Button::_fadeDuration);
  t.Field("pressedScale", &Button::_pressedScale);
  t.Field("greyWhenDisabled", &Button::_greyWhenDisabled);
  t.Field("disabledSprite", &Button::_disabledSprite);
  t.Field("onClick", &Button::onClick);
  t.Method("Click", &Button::Click);
}

VD_REGISTER(Button)

bool Button::IsInteractable() const {
  // Enabled groups on this object and on each ancestor must all allow interaction; a disabled
  // group has no say.
  if (!_interactable || !IsActiveAndEnabled()) return false;
  for (const SceneObject* o = &GetObject(); o; o = o->ParentObject()) {
    for (auto* g : o->GetComponents<UIGroup>()) {
      if (g->IsActiveAndEnabled() && !g->Interactable()) return false;
    }
  }
  return true;
}

Graphic* Button::TargetGraphic() const {
  if (Graphic* g = _targetGraphic.Get()) return g;
  return GetObject().GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* g) { _targetGraphic = Ref<Graphic>(g); }

void Button::Click() { onClick.Invoke(); }

void Button::SetPressed(bool pressed) {
  if (pressed == _pressed) return;
  _pressed = pressed;
  if (_pressedScale == 1 && _visualScale == 1) return;
  // Starting from the scale now shown avoids a jump: a release at 0.95 on the way to 0.9 goes from
  // 0.95 back to 1.
  _scaleFrom = _visualScale;
  _scaleTo = pressed ? _pressedScale : 1.0f;
  _scaleElapsed = 0;
  _scaleDuration = pressed ? kPressSeconds : kReleaseSeconds;
  _scaleBack = !pressed;
}

void Button::OnDisable() {
  _pressed = false;
  if (Graphic* g = TargetGraphic(); g && _transition == ButtonTransition::ColorTint) {
    g->SetTint(Color::White());
  }
  _tint = Color::White();
  _visualScale = _scaleFrom = _scaleTo = 1;
  _scaleDuration = 0;
}

void Button::UpdateSprite() {
  auto* image = TypeCast<Image>(TargetGraphic());
  if (!image || !_disabledSprite) return;
  bool want = !IsInteractable();
  if (want == _showsDisabledSprite) {
    // Code that set a new sprite while disabled keeps it as the button's own.
    if (want && image->GetSprite() != _disabledSprite.Get()) _ownSprite = Ref<Sprite>(image->GetSprite());
    return;
  }
  if (want) {
    _ownSprite = Ref<Sprite>(image->GetSprite());
    image->SetSprite(_disabledSprite.Get());
  } else {
    // If other code replaced the disabled sprite in the meantime, its sprite stays.
    if (image->GetSprite() == _disabledSprite.Get()) image->SetSprite(_ownSprite.Get());
  }
  _showsDisabledSprite = want;
}

void Button::UpdateFeedback(float dt) {
  UpdateSprite();
  if (_scaleDuration > 0) {
    _scaleElapsed += dt;
    float t = std::min(1.0f, _scaleElapsed / _scaleDuration);
    float k = ApplyEase(_scaleBack ? Ease::OutBack : Ease::OutQuad, t);
    _visualScale = _scaleFrom + (_scaleTo - _scaleFrom) * k;
    if (t >= 1) {
      // Writes the exact target, so no rounding from the eased blend remains.
      _visualScale = _scaleTo;
      _scaleDuration = 0;
    }
  }
  if (_transition != ButtonTransition::ColorTint) return;
  Graphic* g = TargetGraphic();
  if (!g) return;
  Color want = !IsInteractable() ? _disabledColor : _pressed ? _pressedColor : _normalColor;
  // Channels move linearly, reaching the new tint after the fade duration.
  float step = _fadeDuration > 0 ? dt / _fadeDuration : 1.0f;
  auto toward = [step](float a, float b) { return std::abs(b - a) <= step ? b : a + (b > a ? step : -step); };
  _tint = {toward(_tint.r, want.r), toward(_tint.g, want.g), toward(_tint.b, want.b), toward(_tint.a, want.a)};
  g->SetTint(_tint);
}

}  // namespace vd
