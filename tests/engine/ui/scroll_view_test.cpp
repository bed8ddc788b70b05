// A scroll view over a grid of buttons (the shop's grids), driven by injected touches.
#include "click_probe.h"
#include "fixtures/engine_fixture.h"

#include "engine/render/render_module.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <string>

using uiprobes::Clicks;

namespace {

// On a 540 x 960 screen (half the canvas) the 600 x 600 viewport covers screen x 120..420 and
// y 330..630. Its content is a grid of 8 cells in 4 rows: 1,180 units tall, so it can travel
// 580 units (290 screen pixels).
std::string SceneJson() {
  std::string cells;
  for (int i = 0; i < 8; ++i) {
    cells += std::string(i ? "," : "") + R"({"id": "cell)" + std::to_string(i) +
             R"(", "transform": {"type": "RectTransform"},
      "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "handler", "component": "ClickProbe", "method": "Clicked"}]}]})";
  }
  return R"({"objects": [
    {"id": "handler", "components": [{"type": "ClickProbe", "label": "cell"}]},
    {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
      {"id": "view", "transform": {"type": "RectTransform", "sizeDelta": [600, 600]},
       "components": [{"type": "Image", "color": [0, 0, 0, 0.5]}, {"type": "ScrollView", "content": "grid"}],
       "children": [
        {"id": "grid", "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 100]},
         "components": [{"type": "GridLayout", "cellSize": [280, 280], "spacing": [20, 20], "columns": 2,
                         "childAlignment": "UpperCenter", "fitHeight": true}],
         "children": [)" +
         cells + R"(]}]}]}]})";
}

struct ScrollScene {
  ScrollScene() {
    Clicks().clear();
    f.WriteScene("Scroll", SceneJson());
    loaded = f.LoadScene("Scroll") != nullptr;
    f.Frames(2);
    for (auto* o : f.GetEngine().Objects().AllObjects()) {
      if (o->Name() == "view") view = o->GetComponent<vd::ScrollView>();
    }
  }
  // How far the content's top stands above the viewport's top, in canvas units.
  float Scrolled() const { return view->Content()->LocalPosition().y - 300; }
  fixtures::EngineFixture f;
  bool loaded = false;
  vd::ScrollView* view = nullptr;
};

TEST(ScrollViewTest, TheContentFollowsTheFingerAndADragClicksNothing) {
  ScrollScene s;
  ASSERT_TRUE(s.loaded && s.view);
  EXPECT_FLOAT_EQ(s.view->ScrollRange().y, 580);
  EXPECT_FLOAT_EQ(s.Scrolled(), 0) << "short of being dragged, the content rests at the top";
  EXPECT_FLOAT_EQ(s.view->VerticalPosition(), 1);

  auto& r = s.f.Runner();
  r.TouchDown({200, 400});  // on a cell
  r.Frame();
  for (int i = 1; i <= 10; ++i) {
    r.TouchMove({200, 400.0f + 10.0f * static_cast<float>(i)});
    r.Frame();
  }
  EXPECT_TRUE(s.view->IsDragging());
  EXPECT_NEAR(s.Scrolled(), 200, 0.01f) << "100 screen pixels up are 200 canvas units";
  r.TouchUp({200, 500});
  r.Frame();
  EXPECT_TRUE(Clicks().empty()) << "the drag cancelled the cell's press";
  float released = s.Scrolled();
  s.f.Frames(120);
  EXPECT_GT(s.Scrolled(), released + 20) << "it glides on after the release";
  EXPECT_LE(s.Scrolled(), 580.01f) << "and stops inside its range";
  EXPECT_EQ(s.view->BoundsOffset(), vd::Vec2(0));

  r.Tap({200, 400});
  EXPECT_EQ(Clicks().size(), 1u) << "a tap without a drag clicks the cell";
}

TEST(ScrollViewTest, PulledPastAnEndItStretchesThenSpringsBack) {
  ScrollScene s;
  ASSERT_TRUE(s.loaded && s.view);
  auto& r = s.f.Runner();
  r.TouchDown({200, 600});
  r.Frame();
  for (int i = 1; i <= 10; ++i) {
    r.TouchMove({200, 600.0f - 10.0f * static_cast<float>(i)});
    r.Frame();
  }
  float pulled = -s.Scrolled();
  EXPECT_GT(pulled, 10) << "pulled down past the top";
  EXPECT_LT(pulled, 200) << "but less than the finger moved";
  r.TouchUp({200, 500});
  s.f.Frames(90);
  EXPECT_NEAR(s.Scrolled(), 0, 0.01f);
  EXPECT_FLOAT_EQ(s.view->VerticalPosition(), 1);

  s.view->SetVerticalPosition(0);
  EXPECT_NEAR(s.Scrolled(), 580, 0.01f) << "the bottom of the range";
  s.view->SetVerticalPosition(0.5f);
  EXPECT_NEAR(s.Scrolled(), 290, 0.01f);
}

TEST(ScrollViewTest, CellsOutsideTheViewportAreNeitherHitNorDrawn) {
  ScrollScene s;
  ASSERT_TRUE(s.loaded && s.view);
  s.f.Frames(1);
  // The third row starts 600 units below the top: just under the viewport, on screen y 320.
  s.f.Runner().Tap({200, 320});
  EXPECT_TRUE(Clicks().empty());
  // The viewport's own image draws whole; everything below it draws clipped to its screen
  // rectangle.
  int clipped = 0;
  const auto& commands = s.f.GetEngine().Module<vd::RenderModule>()->LastFrame().screen.commands;
  ASSERT_FALSE(commands.empty());
  EXPECT_FALSE(commands.front().style.clip);
  for (const vd::DrawCommand& c : commands) {
    if (!c.indexCount || &c == &commands.front()) continue;
    ASSERT_TRUE(c.style.clip);
    EXPECT_NEAR(c.style.clipRect.x, 120, 0.01f);
    EXPECT_NEAR(c.style.clipRect.y, 330, 0.01f);
    EXPECT_NEAR(c.style.clipRect.width, 300, 0.01f);
    EXPECT_NEAR(c.style.clipRect.height, 300, 0.01f);
    ++clipped;
  }
  EXPECT_GT(clipped, 0);
}

}  // namespace
