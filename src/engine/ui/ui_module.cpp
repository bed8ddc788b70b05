/*
 * Turns canvas hierarchies into pointer targets, button and scroll view input, and screen
 * triangles. Walk does the traversing: a layout pass only settles and arranges, and a second pass
 * collects targets and buttons and, when given a draw list, emits geometry. The order matters,
 * because collected clips and drawn positions come from rectangles the layout pass has set.
 * _hitFrame records which clock frame _hits and _buttons belong to, with ~0 meaning stale, so
 * point queries within a frame share one collection. Before the hooks the lists are rebuilt,
 * touches are routed against them, and a click forces another rebuild; the render phase lays out
 * and collects once more while drawing.
 */
#include "engine/ui/ui_cast.h"
#include "engine/ui/ui_module.h"

#include "engine/core/context.h"
#include "engine/input/input.h"
#include "engine/object/scene_object.h"
#include "engine/render/render_module.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/pulse.h"
#include "engine/ui/radial_layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_group.h"
#include "engine/time/clock.h"

#include <algorithm>

namespace vd {

VD_ENGINE_MODULE(UiModule, UiModule::kRank);

UiModule::UiModule(EngineContext& context) : _context(context) {}
UiModule::~UiModule() = default;

UiModule* UiModule::Current() { return FindRunningModule<UiModule>(); }

bool IsPointerOverWidget(int fingerId) {
  UiModule* ui = UiModule::Current();
  return ui && ui->IsPointerOverWidget(fingerId);
}

// Adding a canvas twice has no effect on the list, and its place there does not matter, since
// RootCanvases sorts. Marking the hits stale makes the next query collect again within the same
// frame.
void UiModule::AddCanvas(Canvas* c) {
  if (std::find(_canvases.begin(), _canvases.end(), c) == _canvases.end()) _canvases.push_back(c);
  _hitFrame = ~0ull;
}

// _hits and _buttons hold raw pointers that may lead into the removed canvas, so they are emptied
// at once instead of waiting for the next collection.
void UiModule::RemoveCanvas(Canvas* c) {
  std::erase(_canvases, c);
  _hitFrame = ~0ull;
  _hits.clear();
  _buttons.clear();
}

// A canvas below an active, enabled one is reached by that ancestor's walk; listing it here as
// well would draw it and collect its targets twice. An ancestor canvas that is switched off does
// not count, so the inner one is then a root itself.
std::vector<Canvas*> UiModule::RootCanvases() const {
  std::vector<Canvas*> roots;
  for (Canvas* c : _canvases) {
    bool nested = false;
    for (SceneObject* p = c->GetObject().ParentObject(); p && !nested; p = p->ParentObject()) {
      if (Canvas* pc = p->GetComponent<Canvas>(); pc && pc->IsActiveAndEnabled()) nested = true;
    }
    if (!nested) roots.push_back(c);
  }
  // Ascending order puts later canvases on top. Orders 0, 0 and -1 with stamps 5, 2 and 9 come out
  // as stamp 9, then 2, then 5.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
    return a->Stamp() < b->Stamp();
  });
  return roots;
}

void UiModule::Layout() {
  const Input& in = *_context.input;
  for (Canvas* c : RootCanvases()) {
    // The canvas gets its screen size before the walk, so the layouts below work from the new
    // size. One without a rectangle is fitted but never walked.
    c->Fit(in.ScreenWidth(), in.ScreenHeight());
    if (c->GetRectTransform()) Walk(c->GetObject(), State{}, nullptr, true);
  }
}

namespace {

// Rectangles that do not meet give zero size, never a negative one: spans 0 to 10 and 20 to 30
// give x0 = 20, x1 = 10 and a width of 0. Walk relies on this to skip drawing under an empty clip.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Vec2 Apply(const Mat3& m, Vec2 p) {
  Vec3 q = m * Vec3(p, 1.0f);
  return {q.x, q.y};
}

// Bounding box of a rectangle moved by a drawing transform.
Rect ApplyToRect(const Mat3& m, const Rect& r) {
  Vec2 a = Apply(m, Vec2(r.x, r.y)), b = Apply(m, Vec2(r.x + r.width, r.y + r.height));
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

const Mat3 kIdentity{1};

}  // namespace

// One pass over a canvas: layouts (when asked), pointer targets in drawing order, buttons,
// and the triangles (when drawing).
void UiModule::Walk(SceneObject& o, State state, DrawList* draw, bool layout) {
  if (!o.ActiveInHierarchy()) return;
  auto* rt = TypeCast<RectTransform>(&o.GetTransform());
  // Runs before the recursion at the end, so a parent is settled before its children.
  if (layout && rt) rt->Settle();
  const auto& comps = o.Components();
  float scale = 1;
  bool masks = false;
  // Groups and scales are gathered in a loop of their own, so they apply to graphics on the same
  // object whatever the component order. State is passed by value: changes reach this subtree but
  // not its siblings.
  for (auto& cp : comps) {
    Component* c = cp.get();
    if (auto* g = TypeCast<UIGroup>(c); g && g->IsActiveAndEnabled()) {
      // Nested groups multiply, so 0.5 inside 0.5 draws at 0.25. Blocking works the other way:
      // once one group turns it off, no group further down can turn it back on.
      state.alpha *= g->Alpha();
      state.blocks = state.blocks && g->BlocksPointer();
    }
    if (layout || !c->IsActiveAndEnabled()) continue;
    if (auto* b = TypeCast<Button>(c)) {
      scale *= b->VisualScale();
      if (b->DrawsGreyed()) state.grey = 1;
    } else if (auto* p = TypeCast<Pulse>(c)) {
      scale *= p->VisualScale();
    } else if (TypeCast<RectMask>(c) || TypeCast<ScrollView>(c)) {
      masks = true;
    }
  }
  // Scales about the rectangle's centre by building x * scale + c.x * (1 - scale). With the centre
  // at 100 and a scale of 0.9 the offset is 10: 100 stays at 100 and 200 moves to 190. Column 2 of
  // the matrix holds the translation.
  if (scale != 1 && rt) {
    Rect lr = rt->LocalRect();
    Vec3 c = rt->LocalToWorld() * Vec4(lr.x + lr.width * 0.5f, lr.y + lr.height * 0.5f, 0, 1);
    Mat3 about(1);
    about[0][0] = about[1][1] = scale;
    about[2][0] = c.x * (1 - scale);
    about[2][1] = c.y * (1 - scale);
    // Multiplying on the right applies this object's scale first and its ancestors' after it. The
    // centre was taken from the unscaled world position, so it fits that order.
    state.visual = state.visual * about;
  }
  for (auto& cp : comps) {
    Component* c = cp.get();
    if (!c->IsActiveAndEnabled()) continue;
    // Arranging happens before the children are walked, so a nested layout works inside a
    // rectangle its parent has already placed. The layout pass stops here and leaves the target
    // lists alone.
    if (layout) {
      if (auto* h = TypeCast<HorizontalLayout>(c)) {
        h->Arrange();
      } else if (auto* gl = TypeCast<GridLayout>(c)) {
        gl->Arrange();
      } else if (auto* rl = TypeCast<RadialLayout>(c)) {
        rl->Arrange();
      }
      continue;
    }
    if (auto* g = TypeCast<Graphic>(c)) {
      // Targets are recorded whatever their alpha, so a fully transparent graphic still catches
      // the pointer. The clip is stored without the visual scale.
      if (g->RaycastTarget() && state.blocks) _hits.push_back({g, state.clipped, state.clip});
      if (draw) {
        Color col = g->GetColor(), tint = g->Tint();
        Color final{col.r * tint.r, col.g * tint.g, col.b * tint.b, col.a * tint.a * state.alpha};
        if (final.a > 0.0f && !(state.clipped && (state.clip.width <= 0 || state.clip.height <= 0))) {
          // One buffer serves every graphic on the thread, hence the Clear before each Build. Emit
          // has copied its content out before the recursion into children uses it again.
          thread_local UiGeometry geometry;
          geometry.Clear();
          g->Build(geometry, final);
          Emit(*draw, *g, geometry, state);
        }
      }
    } else if (auto* b = TypeCast<Button>(c)) {
      _buttons.push_back(b);
    }
  }
  // A mask clips what is below it; its own graphics (a list's frame) draw whole.
  if (masks) {
    Rect r = RectMask::ScreenRectOf(o);
    // An inner mask can only narrow the outer one, never reach beyond it.
    state.clip = state.clipped ? Intersect(state.clip, r) : r;
    state.clipped = true;
  }
  for (Transform* child : o.GetTransform().Children()) {
    SceneObject& co = child->GetObject();
    if (co.ActiveSelf()) Walk(co, state, draw, layout);
  }
}

void UiModule::Emit(DrawList& out, Graphic& g, const UiGeometry& geo, const State& state) {
  if (geo.indices.empty()) return;
  const Mat4& m = g.GetTransform().LocalToWorld();
  bool plain = geo.texture == Texture::White() || !geo.texture;
  // Exact comparison is enough: Walk leaves the matrix untouched unless some scale differs from 1.
  bool moved = state.visual != kIdentity;
  DrawStyle style;
  style.grey = state.grey;
  style.clip = state.clipped;
  if (state.clipped) style.clipRect = moved ? ApplyToRect(state.visual, state.clip) : state.clip;
  // Geometry indices count from the graphic's own first vertex, while the list is shared. With 120
  // vertices already there, local index 2 becomes 122.
  auto first = static_cast<uint32_t>(out.vertices.size());
  for (const DrawVertex& v : geo.vertices) {
    const Vec3& p = v.position;
    // Only the x and y of the world transform are used; the local z is dropped.
    Vec2 w(m[0][0] * p.x + m[1][0] * p.y + m[3][0], m[0][1] * p.x + m[1][1] * p.y + m[3][1]);
    if (moved) w = Apply(state.visual, w);
    out.vertices.push_back({{w.x, w.y, 0}, plain ? Vec2(kUntexturedUv) : v.uv, v.color});
  }
  static const std::vector<UiGeometry::Part> kOnePart = {UiGeometry::Part{}};
  const auto& parts = geo.parts.empty() ? kOnePart : geo.parts;
  for (size_t k = 0; k < parts.size(); ++k) {
    // A part runs up to the next part's first index, the last one to the end. With 18 indices and
    // parts at 0 and 12, the ranges are 0 to 12 and 12 to 18, so parts must be stored in ascending
    // order.
    size_t begin = parts[k].firstIndex;
    size_t end = k + 1 < parts.size() ? parts[k + 1].firstIndex : geo.indices.size();
    if (begin >= end) continue;
    style.edge = parts[k].edge;
    style.softness = parts[k].softness;
    if (plain) {
      out.BeginUntextured(Texture::White(), style);
    } else {
      out.Begin(geo.texture, geo.mode, style);
    }
    for (size_t i = begin; i < end; ++i) out.indices.push_back(first + geo.indices[i]);
    out.EndCommand();
  }
}

void UiModule::EnsureHits() {
  if (_hitFrame == _context.clock->Frame()) return;
  Layout();
  _hits.clear();
  _buttons.clear();
  for (Canvas* c : RootCanvases()) {
    if (c->GetRectTransform()) Walk(c->GetObject(), State{}, nullptr, false);
  }
  _hitFrame = _context.clock->Frame();
}

Graphic* UiModule::WidgetAt(Vec2 p) {
  EnsureHits();
  // Hits are stored in drawing order, so searching from the back finds the topmost first.
  for (size_t i = _hits.size(); i-- > 0;) {
    const Hit& h = _hits[i];
    if (h.clipped && !h.clip.Contains(p)) continue;
    Graphic* g = h.graphic;
    // Targets turned off since the pass no longer count.
    if (g->IsActiveAndEnabled() && g->RaycastTarget() && g->HitTest(p)) return g;
  }
  return nullptr;
}

bool UiModule::IsPointOverWidget(Vec2 p) { return WidgetAt(p) != nullptr; }

bool UiModule::IsPointerOverWidget(int fingerId) {
  const Input& in = *_context.input;
  for (const Touch& t : in.Touches()) {
    if (t.fingerId == fingerId || (fingerId < 0 && t.fingerId == 0)) return IsPointOverWidget(t.position);
  }
  // Without a matching touch, finger 0 and negative ids fall back to the mouse; a positive id that
  // is not down is over nothing.
  if (fingerId <= 0) return IsPointOverWidget(in.MousePosition());
  return false;
}

Button* UiModule::ButtonAbove(Graphic* g) const {
  if (!g) return nullptr;
  for (SceneObject* o = &g->GetObject(); o; o = o->ParentObject()) {
    for (auto* b : o->GetComponents<Button>()) {
      if (b->IsActiveAndEnabled()) return b;
    }
    // Checked after the object's own buttons, so a button on the canvas object still counts but
    // nothing above it does. Disabled buttons are passed over, while enabled but non-interactable
    // ones still claim the press.
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

ScrollView* UiModule::ScrollViewAbove(Graphic* g) const {
  if (!g) return nullptr;
  for (SceneObject* o = &g->GetObject(); o; o = o->ParentObject()) {
    if (auto* v = o->GetComponent<ScrollView>(); v && v->IsActiveAndEnabled()) return v;
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

float UiModule::CanvasScaleOf(const Component& c) const {
  float scale = 1;
  for (SceneObject* o = &c.GetObject(); o; o = o->ParentObject()) {
    // There is no early exit, so the outermost canvas decides; without one the scale is 1.
    if (auto* canvas = o->GetComponent<Canvas>()) scale = canvas->ScaleFactor();
  }
  return scale;
}

bool UiModule::RoutePointers() {
  const Input& in = *_context.input;
  float dt = _context.clock->UnscaledDelta();
  bool clicked = false;
  for (const Touch& t : in.Touches()) {
    // Drags of scroll views first: one that starts takes the finger from the button below.
    if (t.phase == TouchPhase::Began) {
      if (ScrollView* v = ScrollViewAbove(WidgetAt(t.position))) {
        _drags[t.fingerId] = Drag{Ref<ScrollView>(v), t.position, false};
      } else {
        _drags.erase(t.fingerId);
      }
    } else if (auto it = _drags.find(t.fingerId); it != _drags.end()) {
      Drag& d = it->second;
      ScrollView* v = d.view.Get();
      // The threshold is scaled to screen distance: 10 at a canvas scale of 2 needs a move of more
      // than 20.
      if (v && !d.dragging && glm::length(t.position - d.start) > v->DragThreshold() * CanvasScaleOf(*v)) {
        d.dragging = true;
        v->BeginDrag(d.start);
        // Forgetting the press here is what keeps a drag from ending in a click, as the release
        // below finds no entry for the finger.
        if (auto p = _pressed.find(t.fingerId); p != _pressed.end()) {
          if (Button* b = p->second.Get()) b->SetPressed(false);
          _pressed.erase(p);
        }
      }
      bool lifted = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
      // A release comes where the last move was: it ends the drag with the speed it had.
      if (v && d.dragging && !lifted) v->Drag(t.position, dt);
      if (lifted) {
        if (v && d.dragging) v->EndDrag();
        _drags.erase(it);
      }
    }
    switch (t.phase) {
      case TouchPhase::Began: {
        Button* b = ButtonAbove(WidgetAt(t.position));
        if (b) {
          // A non-interactable button is remembered too, only not shown pressed; whether it clicks
          // is decided at release.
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
          // Sliding off lifts the button and sliding back presses it again, since the entry lasts
          // until the finger goes up.
          bool over = ButtonAbove(WidgetAt(t.position)) == b;
          b->SetPressed(over && b->IsInteractable());
        }
        break;
      }
      case TouchPhase::Ended:
      case TouchPhase::Cancelled: {
        auto it = _pressed.find(t.fingerId);
        if (it == _pressed.end()) break;
        // The reference is copied because erasing destroys the entry, and the entry goes first so
        // that it is no longer there when Click runs.
        Ref<Button> ref = it->second;
        _pressed.erase(it);
        Button* b = ref.Get();
        if (!b) break;
        b->SetPressed(false);
        // A cancelled touch only lifts the button. A click needs a normal end over the button
        // where the press began.
        if (t.phase == TouchPhase::Ended && b->IsInteractable() && ButtonAbove(WidgetAt(t.position)) == b) {
          clicked = true;
          b->Click();
        }
        break;
      }
    }
  }
  // Presses and drags of fingers that are gone (a cancelled frame) end without a click.
  auto present = [&](int finger) {
    return std::any_of(in.Touches().begin(), in.Touches().end(), [&](const Touch& t) { return t.fingerId == finger; });
  };
  for (auto it = _pressed.begin(); it != _pressed.end();) {
    if (!present(it->first)) {
      if (Button* b = it->second.Get()) b->SetPressed(false);
      it = _pressed.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = _drags.begin(); it != _drags.end();) {
    if (!present(it->first)) {
      if (ScrollView* v = it->second.view.Get(); v && it->second.dragging) v->EndDrag();
      it = _drags.erase(it);
    } else {
      ++it;
    }
  }
  return clicked;
}

void UiModule::OnBeforeFrameHooks() {
  // Forces a new collection even if something already queried the UI this frame.
  _hitFrame = ~0ull;
  EnsureHits();
  if (RoutePointers()) {
    // A click may have changed the UI: find what is there now.
    _hitFrame = ~0ull;
    EnsureHits();
  }
  float dt = _context.clock->UnscaledDelta();
  // Comes after any second collection, so the list holds the buttons present after the click.
  for (Button* b : _buttons) b->UpdateFeedback(dt);
}

void UiModule::OnRenderPhase() {
  RenderModule* render = _context.modules.Find<RenderModule>();
  if (!render) return;
  DrawList& out = render->ScreenList();
  out.Clear();
  // The first layout ran before the frame hooks, so it is repeated to draw what they changed. The
  // lists are refilled too, and later queries this frame match what was drawn.
  Layout();
  _hits.clear();
  _buttons.clear();
  for (Canvas* c : RootCanvases()) {
    if (c->GetRectTransform()) Walk(c->GetObject(), State{}, &out, false);
  }
  _hitFrame = _context.clock->Frame();
  out.EndCommand();
}

}  // namespace vd
