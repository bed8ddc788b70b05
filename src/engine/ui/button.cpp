#include "engine/ui/button.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_group.h"

namespace vd {

void Button::Describe(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::_interactable);
  t.Field("targetGraphic", &Button::_targetGraphic);
  t.Field("transition", &Button::_transition);
  t.Field("normalColor", &Button::_normalColor);
  t.Field("pressedColor", &Button::_pressedColor);
  t.Field("disabledColor", &Button::_disabledColor);
  t.Field("fadeDuration", &Button::_fadeDuration);
  t.Field("onClick", &Button::onClick);
  t.Method("Click", &Button::Click);
}

VD_REGISTER(Button)

bool Button::IsInteractable() const {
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

void Button::OnDisable() {
  _pressed = false;
  if (Graphic* g = TargetGraphic(); g && _transition == ButtonTransition::ColorTint) {
    g->SetTint(Color::White());
  }
  _tint = Color::White();
}

void Button::UpdateTint(float dt) {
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
