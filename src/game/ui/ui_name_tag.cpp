#include "game/ui/ui_name_tag.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_module.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/panel_home.h"
#include "game/ui/panel_in_game.h"
#include "game/ui/ui_manager.h"

#include <algorithm>

namespace game {

void UINameTag::Describe(vd::TypeBuilder<UINameTag>& t) { t.Field("_label", &UINameTag::_label); }
VD_REGISTER(UINameTag)

namespace {

// The screen point (pixels from the lower left) of a world point as the last frame drew the
// view, a blend between two views included; false behind the view.
bool OnScreen(vd::Vec3 world, vd::Vec2& out) {
  vd::RenderModule* render = vd::RenderModule::Current();
  if (render && render->LastFrame().view.hasCamera && render->LastFrame().width > 0) {
    const vd::FrameData& frame = render->LastFrame();
    const vd::Vec4 clip = frame.view.viewProjection * vd::Vec4(world, 1);
    if (clip.w <= 0) return false;
    out = (vd::Vec2(clip) / clip.w * 0.5f + 0.5f) * vd::Vec2(frame.width, frame.height);
    return true;
  }
  vd::Camera* camera = vd::Camera::Active();
  if (!camera) return false;
  const vd::Vec3 p = camera->WorldToScreenPoint(world);
  out = {p.x, p.y};
  return p.z > 0;
}

const vd::Canvas* CanvasAbove(const vd::Transform& t) {
  for (const vd::Transform* p = &t; p; p = p->Parent()) {
    if (auto* c = p->GetObject().GetComponent<vd::Canvas>()) return c;
  }
  return nullptr;
}

// A screen over the scene: any but the duel's own and the home screen.
bool SceneCovered() {
  UIManager* ui = UIManager::I();
  return ui && ui->IsOpenOtherThan({PanelInGame::StaticType().name, PanelHome::StaticType().name});
}

}  // namespace

void UINameTag::OnEnable() {
  _text = vd::Ref<vd::Text>(GetObject().GetComponent<vd::Text>());
  if (!_text) vd::Log::Warning("UINameTag '{}': no Text beside it", GetObject().Name());
  // The tag draws the name instead of the world label.
  if (vd::TextLabel* label = _label.Get()) label->SetEnabled(false);
  // Placed by its centre, from the canvas's lower left corner.
  if (auto* rect = dynamic_cast<vd::RectTransform*>(&GetTransform())) {
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0.5f, 0.5f});
  }
  Place();
}

void UINameTag::OnDisable() {
  if (vd::TextLabel* label = _label.Get()) label->SetEnabled(true);
}

void UINameTag::OnAfterFrame() { Place(); }

bool UINameTag::Shows() const {
  const vd::Text* text = _text.Get();
  return text && text->Enabled();
}

void UINameTag::SetShown(bool shown) {
  if (vd::Text* text = _text.Get(); text && text->Enabled() != shown) text->SetEnabled(shown);
}

void UINameTag::Place() {
  vd::TextLabel* label = _label.Get();
  vd::Text* text = _text.Get();
  auto* rect = dynamic_cast<vd::RectTransform*>(&GetTransform());
  const vd::Canvas* canvas = CanvasAbove(GetTransform());
  vd::Vec2 screen;
  if (!label || !text || !rect || !canvas || !label->GetObject().ActiveInHierarchy() || label->Text().empty() ||
      !OnScreen(label->GetTransform().Position(), screen) || SceneCovered()) {
    SetShown(false);
    return;
  }
  // In the canvas's units, from its lower left corner; a point left or right of the screen is a
  // fighter out of the picture.
  const float scale = std::max(canvas->ScaleFactor(), 1e-4f);
  const vd::Vec2 size = canvas->GetRectTransform()->Size();
  vd::Vec2 at = screen / scale;
  if (at.x < 0 || at.x > size.x) {
    SetShown(false);
    return;
  }
  text->SetText(label->Text());
  // The letters kept inside the margins.
  const vd::TextLayout& layout = text->Layout();
  const float halfWidth = (layout.boundsMax.x - layout.boundsMin.x) * 0.5f;
  const float halfHeight = rect->Size().y * 0.5f;
  at.x = std::clamp(at.x, kEdgeMargin + halfWidth, std::max(kEdgeMargin + halfWidth, size.x - kEdgeMargin - halfWidth));
  at.y =
      std::clamp(at.y, kBottomMargin + halfHeight, std::max(kBottomMargin + halfHeight, size.y - kTopBar - halfHeight));
  rect->SetAnchoredPosition(at);
  SetShown(true);
}

}  // namespace game
