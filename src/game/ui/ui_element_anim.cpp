/*
 * Runs the show and hide tweens of panel elements through one handle per element, so that an
 * element has a single animation at a time. Move and scale kill the former tween and build a new
 * one for each play, while fade keeps its tween and restarts it. Nothing starts on an inactive
 * element, and disabling one kills its tween.
 */
#include "game/ui/ui_element_anim.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {

void UIElementAnim::Describe(vd::TypeBuilder<UIElementAnim>& t) {
  t.Field("_durationShow", &UIElementAnim::_durationShow);
  t.Field("_durationHide", &UIElementAnim::_durationHide);
}
VD_REGISTER(UIElementAnim)

void UIElementAnim::OnDisable() {
  if (_valueAnim) _valueAnim.Kill();
}

// Also false when only a parent is inactive. Show and Hide then do nothing, and the element keeps
// its present value.
bool UIElementAnim::CanAnimate() const { return GetObject().ActiveSelf() && GetObject().ActiveInHierarchy(); }

// --- move ---

void UIMove::Describe(vd::TypeBuilder<UIMove>& t) {
  t.Field("_hidePos", &UIMove::_hidePos);
  t.Field("_showPos", &UIMove::_showPos);
  t.Field("_ease", &UIMove::_ease);
}
VD_REGISTER(UIMove)

void UIMove::OnCreate() { m_curTrf = vd::Ref<vd::RectTransform>(dynamic_cast<vd::RectTransform*>(&GetTransform())); }

void UIMove::Play(vd::Vec3 from, vd::Vec3 to, float duration) {
  // The transform reference is empty when the object's transform is not a RectTransform, as the
  // cast in OnCreate then gives null.
  if (!CanAnimate() || !m_curTrf) return;
  // A new animation replaces the running one, which would otherwise fight it.
  if (_valueAnim) _valueAnim.Kill();
  vd::RectTransform* rect = m_curTrf.Get();
  _valueAnim = vd::tween::Value<vd::Vec3>(
      rect, [rect] { return rect->AnchoredPosition3D(); },
      [rect](const vd::Vec3& v) { rect->SetAnchoredPosition3D(v); }, to, duration, {.ease = _ease});
  // Sets both ends, so the move starts at `from` even if an interrupted animation left the element
  // somewhere between.
  _valueAnim.SetRange(from, to);
}

void UIMove::Show() { Play(_hidePos, _showPos, _durationShow); }
void UIMove::Hide() { Play(_showPos, _hidePos, _durationHide); }

// --- scale ---

void UIScale::Describe(vd::TypeBuilder<UIScale>& t) {
  t.Field("_hidePos", &UIScale::_hidePos);
  t.Field("_showPos", &UIScale::_showPos);
  t.Field("_easeShow", &UIScale::_easeShow);
  t.Field("_easeHide", &UIScale::_easeHide);
}
VD_REGISTER(UIScale)

void UIScale::OnCreate() { m_curTrf = vd::Ref<vd::RectTransform>(dynamic_cast<vd::RectTransform*>(&GetTransform())); }

// Works like UIMove::Play, but the curve is a parameter because showing and hiding have their own.
// The default show curve, OutBack, passes the shown size briefly before settling on it.
void UIScale::Play(vd::Vec3 from, vd::Vec3 to, float duration, vd::Ease ease) {
  if (!CanAnimate() || !m_curTrf) return;
  if (_valueAnim) _valueAnim.Kill();
  _valueAnim = vd::tween::ScaleTo(m_curTrf.Get(), to, duration, {.ease = ease});
  _valueAnim.SetRange(from, to);
}

void UIScale::Show() { Play(_hidePos, _showPos, _durationShow, _easeShow); }
void UIScale::Hide() { Play(_showPos, _hidePos, _durationHide, _easeHide); }

// --- fade ---

void UIFade::Describe(vd::TypeBuilder<UIFade>& t) {
  t.Field("_hideValue", &UIFade::_hideValue);
  t.Field("_showValue", &UIFade::_showValue);
  t.Field("_ease", &UIFade::_ease);
}
VD_REGISTER(UIFade)

void UIFade::OnCreate() { m_curImg = vd::Ref<vd::Image>(GetComponent<vd::Image>()); }

// The duration, the curve and the image are fixed when the tween is first built; later changes to
// those fields do not reach a kept tween.
void UIFade::Show() {
  if (!CanAnimate()) return;
  if (!_valueAnim) {
    // Built once and restarted on every later show.
    m_curImg = vd::Ref<vd::Image>(GetComponent<vd::Image>());
    vd::Image* img = m_curImg.Get();
    // No tween has been made at this point, so the next Show looks for the image again.
    if (!img) return;
    // The finished tween has to be kept, or there would be nothing for the next Show to restart.
    _valueAnim = vd::tween::Value<vd::Color>(
        img, [img] { return img->GetColor(); }, [img](const vd::Color& c) { img->SetColor(c); }, _showValue,
        _durationShow, {.ease = _ease, .keepWhenDone = true});
  }
  // Restarting from the hidden colour also covers a Show that comes while the fade is still
  // running.
  _valueAnim.SetRange(_hideValue, _showValue);
  _valueAnim.Restart();
}

}  // namespace game
