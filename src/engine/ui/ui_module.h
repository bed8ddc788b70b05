// UiModule: the screen UI of one engine. In phase 6, before the per-frame hooks, it fits the
// canvases to the screen, runs the layouts, finds the pointer targets and routes presses and
// clicks of every finger (the mouse is finger 0) to buttons, and drags to scroll views; in
// phase 10 it lays out again and writes the UI's triangles to the drawing module's screen
// list, canvas by canvas in sorting order and, within one, in hierarchy order (later siblings
// on top). The topmost pointer target under a point wins; one without a button above it
// swallows the press. Masks clip both drawing and targets; a button's press scale and a
// pulse scale the drawing of their subtree, and a disabled button may grey it.
#pragma once

#include "engine/core/module.h"
#include "engine/core/math.h"
#include "engine/object/handle.h"

#include <glm/mat3x3.hpp>

#include <map>
#include <vector>

namespace vd {

using Mat3 = glm::mat3;

class Canvas;
class Graphic;
class Button;
class Component;
class SceneObject;
class ScrollView;
class DrawList;
struct UiGeometry;

class UiModule : public EngineModule {
 public:
  static constexpr int kRank = 800;

  explicit UiModule(EngineContext& context);
  ~UiModule() override;
  static UiModule* Current();

  // Whether the finger (or, for -1 and 0 without a touch, the mouse) is over a pointer target.
  bool IsPointerOverWidget(int fingerId = -1);
  bool IsPointOverWidget(Vec2 screen);
  // The topmost pointer target at a screen point, or null.
  Graphic* WidgetAt(Vec2 screen);

  // Fits canvases and runs layouts now (also done every frame).
  void Layout();

  uint64_t NextStamp() { return ++_stamp; }
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);

  void OnBeforeFrameHooks() override;
  void OnRenderPhase() override;

 private:
  struct Hit {
    Graphic* graphic;
    bool clipped;
    Rect clip;
  };
  struct State {
    float alpha = 1;
    bool blocks = true;
    float grey = 0;
    bool clipped = false;
    Rect clip{};
    Mat3 visual{1};  // drawing-only transform of screen points (press and pulse scales)
  };
  // A finger that went down over a scroll view: a drag once it moves far enough.
  struct Drag {
    Ref<ScrollView> view;
    Vec2 start{0};
    bool dragging = false;
  };
  std::vector<Canvas*> RootCanvases() const;
  void Walk(SceneObject& o, State state, DrawList* draw, bool layout);
  void EnsureHits();
  bool RoutePointers();  // true when something was clicked
  Button* ButtonAbove(Graphic* g) const;
  ScrollView* ScrollViewAbove(Graphic* g) const;
  void Emit(DrawList& out, Graphic& g, const UiGeometry& geometry, const State& state);
  float CanvasScaleOf(const Component& c) const;

  EngineContext& _context;
  std::vector<Canvas*> _canvases;
  std::vector<Hit> _hits;
  std::vector<Button*> _buttons;
  unsigned long long _hitFrame = ~0ull;
  std::map<int, Ref<Button>> _pressed;  // finger -> the button it pressed
  std::map<int, Drag> _drags;           // finger -> the scroll view below it
  uint64_t _stamp = 0;
};

// The same question of the current engine's UI; false without one.
bool IsPointerOverWidget(int fingerId = -1);

}  // namespace vd
