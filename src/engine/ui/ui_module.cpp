#include "engine/ui/ui_cast.h"
#include "engine/ui/ui_module.h"

#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/object/scene_object.h"
#include "engine/render/render_module.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_group.h"

#include <algorithm>

namespace vd {

VD_ENGINE_MODULE(UiModule, UiModule::kRank);

UiModule::UiModule(Engine& engine) : _engine(engine) {}
UiModule::~UiModule() = default;

UiModule* UiModule::Current() {
  if (!Engine::HasCurrent()) return nullptr;
  return Engine::Current().Module<UiModule>();
}

bool IsPointerOverWidget(int fingerId) {
  UiModule* ui = UiModule::Current();
  return ui && ui->IsPointerOverWidget(fingerId);
}

void UiModule::AddCanvas(Canvas* c) {
  if (std::find(_canvases.begin(), _canvases.end(), c) == _canvases.end()) _canvases.push_back(c);
  _hitFrame = ~0ull;
}

void UiModule::RemoveCanvas(Canvas* c) {
  std::erase(_canvases, c);
  _hitFrame = ~0ull;
  _hits.clear();
  _buttons.clear();
}

std::vector<Canvas*> UiModule::RootCanvases() const {
  std::vector<Canvas*> roots;
  for (Canvas* c : _canvases) {
    bool nested = false;
    for (SceneObject* p = c->GetObject().ParentObject(); p && !nested; p = p->ParentObject()) {
      if (Canvas* pc = p->GetComponent<Canvas>(); pc && pc->IsActiveAndEnabled()) nested = true;
    }
    if (!nested) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
    return a->Stamp() < b->Stamp();
  });
  return roots;
}

void UiModule::Layout() {
  const Input& in = _engine.GetInput();
  for (Canvas* c : RootCanvases()) {
    c->Fit(in.ScreenWidth(), in.ScreenHeight());
    if (c->GetRectTransform()) Walk(c->GetObject(), State{}, nullptr, true);
  }
}

// One pass over a canvas: layouts (when asked), pointer targets in drawing order, buttons,
// and the triangles (when drawing).
void UiModule::Walk(SceneObject& o, State state, DrawList* draw, bool layout) {
  if (!o.ActiveInHierarchy()) return;
  if (layout) {
    if (auto* rt = TypeCast<RectTransform>(&o.GetTransform())) rt->Settle();
  }
  const auto& comps = o.Components();
  for (auto& cp : comps) {
    if (auto* g = TypeCast<UIGroup>(cp.get()); g && g->IsActiveAndEnabled()) {
      state.alpha *= g->Alpha();
      state.blocks = state.blocks && g->BlocksPointer();
    }
  }
  for (auto& cp : comps) {
    Component* c = cp.get();
    if (!c->IsActiveAndEnabled()) continue;
    if (layout) {
      if (auto* h = TypeCast<HorizontalLayout>(c)) h->Arrange();
      continue;
    }
    if (auto* g = TypeCast<Graphic>(c)) {
      if (g->RaycastTarget() && state.blocks) _hits.push_back({g});
      if (draw) {
        Color col = g->GetColor(), tint = g->Tint();
        Color final{col.r * tint.r, col.g * tint.g, col.b * tint.b, col.a * tint.a * state.alpha};
        if (final.a > 0.0f) {
          thread_local UiGeometry geometry;
          geometry.Clear();
          g->Build(geometry, final);
          Emit(*draw, *g, geometry);
        }
      }
    } else if (auto* b = TypeCast<Button>(c)) {
      _buttons.push_back(b);
    }
  }
  for (Transform* child : o.GetTransform().Children()) {
    SceneObject& co = child->GetObject();
    if (co.ActiveSelf()) Walk(co, state, draw, layout);
  }
}

void UiModule::Emit(DrawList& out, Graphic& g, const UiGeometry& geo) {
  if (geo.indices.empty()) return;
  const Mat4& m = g.GetTransform().LocalToWorld();
  bool plain = geo.texture == Texture::White() || !geo.texture;
  uint32_t base = plain ? out.BeginUntextured(Texture::White()) : out.Begin(geo.texture, geo.mode);
  for (const DrawVertex& v : geo.vertices) {
    const Vec3& p = v.position;
    Vec3 w(m[0][0] * p.x + m[1][0] * p.y + m[3][0], m[0][1] * p.x + m[1][1] * p.y + m[3][1], 0);
    out.vertices.push_back({w, plain ? Vec2(kUntexturedUv) : v.uv, v.color});
  }
  for (uint32_t i : geo.indices) out.indices.push_back(base + i);
  out.EndCommand();
}

void UiModule::EnsureHits() {
  if (_hitFrame == _engine.Clock().Frame()) return;
  Layout();
  _hits.clear();
  _buttons.clear();
  for (Canvas* c : RootCanvases()) {
    if (c->GetRectTransform()) Walk(c->GetObject(), State{}, nullptr, false);
  }
  _hitFrame = _engine.Clock().Frame();
}

Graphic* UiModule::WidgetAt(Vec2 p) {
  EnsureHits();
  for (size_t i = _hits.size(); i-- > 0;) {
    Graphic* g = _hits[i].graphic;
    // Targets turned off since the pass no longer count.
    if (g->IsActiveAndEnabled() && g->RaycastTarget() && g->HitTest(p)) return g;
  }
  return nullptr;
}

bool UiModule::IsPointOverWidget(Vec2 p) { return WidgetAt(p) != nullptr; }

bool UiModule::IsPointerOverWidget(int fingerId) {
  const Input& in = _engine.GetInput();
  for (const Touch& t : in.Touches()) {
    if (t.fingerId == fingerId || (fingerId < 0 && t.fingerId == 0)) return IsPointOverWidget(t.position);
  }
  if (fingerId <= 0) return IsPointOverWidget(in.MousePosition());
  return false;
}

Button* UiModule::ButtonAbove(Graphic* g) const {
  if (!g) return nullptr;
  for (SceneObject* o = &g->GetObject(); o; o = o->ParentObject()) {
    for (auto* b : o->GetComponents<Button>()) {
      if (b->IsActiveAndEnabled()) return b;
    }
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

bool UiModule::RoutePointers() {
  const Input& in = _engine.GetInput();
  bool clicked = false;
  for (const Touch& t : in.Touches()) {
    switch (t.phase) {
      case TouchPhase::Began: {
        Button* b = ButtonAbove(WidgetAt(t.position));
        if (b) {
          _pressed[t.fingerId] = Ref<Button>(b);
          if (b->IsInteractable()) b->SetPressed(true);
        } else {
          _pressed.erase(t.fingerId);
        }
        break;
      }
      case TouchPhase::Moved:
      case TouchPhase::Stationary: {
        auto it = _pressed.find(t.fingerId);
        if (it == _pressed.end()) break;
        if (Button* b = it->second.Get()) {
          bool over = ButtonAbove(WidgetAt(t.position)) == b;
          b->SetPressed(over && b->IsInteractable());
        }
        break;
      }
      case TouchPhase::Ended:
      case TouchPhase::Cancelled: {
        auto it = _pressed.find(t.fingerId);
        if (it == _pressed.end()) break;
        Ref<Button> ref = it->second;
        _pressed.erase(it);
        Button* b = ref.Get();
        if (!b) break;
        b->SetPressed(false);
        if (t.phase == TouchPhase::Ended && b->IsInteractable() && ButtonAbove(WidgetAt(t.position)) == b) {
          clicked = true;
          b->Click();
        }
        break;
      }
    }
  }
  // Presses of fingers that are gone (a cancelled frame) end without a click.
  for (auto it = _pressed.begin(); it != _pressed.end();) {
    bool present = std::any_of(in.Touches().begin(), in.Touches().end(), [&](const Touch& t) { return t.fingerId == it->first; });
    if (!present) {
      if (Button* b = it->second.Get()) b->SetPressed(false);
      it = _pressed.erase(it);
    } else {
      ++it;
    }
  }
  return clicked;
}

void UiModule::OnBeforeFrameHooks() {
  _hitFrame = ~0ull;
  EnsureHits();
  if (RoutePointers()) {
    // A click may have changed the UI: find what is there now.
    _hitFrame = ~0ull;
    EnsureHits();
  }
  float dt = _engine.Clock().UnscaledDelta();
  for (Button* b : _buttons) b->UpdateTint(dt);
}

void UiModule::OnRenderPhase() {
  RenderModule* render = _engine.Module<RenderModule>();
  if (!render) return;
  DrawList& out = render->ScreenList();
  out.Clear();
  Layout();
  _hits.clear();
  _buttons.clear();
  for (Canvas* c : RootCanvases()) {
    if (c->GetRectTransform()) Walk(c->GetObject(), State{}, &out, false);
  }
  _hitFrame = _engine.Clock().Frame();
  out.EndCommand();
}

}  // namespace vd
