/*
 * Keeps a canvas registered with the current UI module while it is enabled, and stretches its
 * rectangle over the screen. Enabling takes a fresh stamp before the canvas is added; disabling
 * removes it. Fit gets the scale from ScaleFor and derives size and position from it, so the scale
 * has to be worked out first.
 */
#include "engine/ui/ui_cast.h"
#include "engine/ui/canvas.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_module.h"

namespace vd {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::_referenceResolution);
  t.Field("scaleMode", &Canvas::_scaleMode);
  t.Field("matchWidthOrHeight", &Canvas::_match);
  t.Field("sortingOrder", &Canvas::_sortingOrder);
}

VD_REGISTER(Canvas)

void Canvas::OnEnable() {
  if (UiModule* ui = UiModule::Current()) {
    _stamp = ui->NextStamp();
    ui->AddCanvas(this);
  }
}

void Canvas::OnDisable() {
  if (UiModule* ui = UiModule::Current()) ui->RemoveCanvas(this);
}

RectTransform* Canvas::GetRectTransform() const { return TypeCast<RectTransform>(&GetTransform()); }

// For a 1080x1920 reference on a 1080x2400 screen, kw is 1 and kh is 1.25: Expand gives 1, and a
// match of 0.5 gives the square root of 1.25, about 1.118. A zero or negative size gives 1, which
// keeps the divisions and logarithms defined.
float Canvas::ScaleFor(int w, int h) const {
  if (_referenceResolution.x <= 0 || _referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
  float kw = static_cast<float>(w) / _referenceResolution.x, kh = static_cast<float>(h) / _referenceResolution.y;
  if (_scaleMode == CanvasScaleMode::Expand) return std::min(kw, kh);
  float lw = std::log2(kw);
  float lh = std::log2(kh);
  return std::exp2(math::Lerp(lw, lh, math::Clamp01(_match)));
}

void Canvas::Fit(int w, int h) {
  RectTransform* rt = GetRectTransform();
  if (!rt) {
    if (!_warned) Log::Warning("Canvas on '{}' needs a RectTransform; it is not drawn", GetObject().Name());
    _warned = true;
    return;
  }
  _scale = ScaleFor(w, h);
  Vec2 size(static_cast<float>(w) / _scale, static_cast<float>(h) / _scale);
  // Only what changed is set, so the UI's matrices stay cached from frame to frame.
  if (rt->AnchorMin() != Vec2(0)) rt->SetAnchorMin(Vec2(0));
  if (rt->AnchorMax() != Vec2(0)) rt->SetAnchorMax(Vec2(0));
  if (rt->SizeDelta() != size) rt->SetSizeDelta(size);
  Vec3 scale(_scale, _scale, 1);
  if (rt->LocalScale() != scale) rt->SetLocalScale(scale);
  if (rt->LocalRotation() != Quat(1, 0, 0, 0)) rt->SetLocalRotation(Quat(1, 0, 0, 0));
  Vec2 p = rt->Pivot();
  // Uses screen pixels, not reference units, because the canvas's own scale does not apply to its
  // position. A centred pivot on 1080x2400 goes to (540, 1200), which puts the lower left corner
  // at (0, 0).
  Vec3 pos(p.x * static_cast<float>(w), p.y * static_cast<float>(h), 0);
  if (rt->LocalPosition() != pos) rt->SetLocalPosition(pos);
}

}  // namespace vd
