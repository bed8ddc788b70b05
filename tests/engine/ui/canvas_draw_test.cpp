/*
 * Checks what canvases put into the frame's draw list, and that a cloned widget keeps its place.
 * The drawing test loads a scene, runs a frame and reduces the resulting screen list to one packed
 * colour per quad, so a plain comparison of colour lists shows order, fading and omissions at
 * once. A change to the scene shows up there after another frame. The clone test compares
 * transforms directly and needs no drawing.
 */
#include "fixtures/engine_fixture.h"

#include "engine/render/render_module.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace {

// Colours of the vertices in the screen list, in drawing order, one per quad.
std::vector<uint32_t> QuadColours(fixtures::EngineFixture& f) {
  // Reads the last frame drawn, so a frame has to run after a change before this shows it.
  const vd::DrawList& list = f.GetEngine().Module<vd::RenderModule>()->LastFrame().screen;
  std::vector<uint32_t> out;
  // A quad takes four consecutive vertices, and the colour of its first one stands for the whole
  // quad.
  for (size_t i = 0; i < list.vertices.size(); i += 4) out.push_back(list.vertices[i].color);
  return out;
}

// Each image has its own colour, so a colour identifies the object. "top" stands first in the file
// but has the higher sorting order, so its blue must come out last.
TEST(CanvasDrawing, OrderFollowsCanvasesThenSiblingsAndGroupsFade) {
  fixtures::EngineFixture f;
  f.WriteScene("Draw", R"({"objects": [
    {"id": "top", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas", "sortingOrder": 2}], "children": [
      {"transform": {"type": "RectTransform"}, "components": [{"type": "Image", "color": [0, 0, 1, 1]}]}]},
    {"id": "main", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
      {"id": "back", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "color": [1, 0, 0, 1]}],
       "children": [{"transform": {"type": "RectTransform"}, "components": [{"type": "Image", "color": [1, 1, 0, 1]}]}]},
      {"id": "faded", "transform": {"type": "RectTransform"}, "components": [{"type": "UIGroup", "alpha": 0.5}], "children": [
        {"transform": {"type": "RectTransform"}, "components": [{"type": "Image", "color": [0, 1, 0, 1]}]}]},
      {"id": "hidden", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "color": [1, 1, 1, 1], "enabled": false}]},
      {"id": "clear", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "color": [1, 1, 1, 0]}]}
    ]}]})");
  ASSERT_NE(f.LoadScene("Draw"), nullptr);
  f.Frames(1);
  // The green image has alpha 1 under a group of alpha 0.5, giving 1 x 0.5 = 0.5.
  std::vector<uint32_t> want = {vd::PackColor({1, 0, 0, 1}), vd::PackColor({1, 1, 0, 1}),
                                vd::PackColor({0, 1, 0, 0.5f}), vd::PackColor({0, 0, 1, 1})};
  EXPECT_EQ(QuadColours(f), want) << "main canvas (parent, child, faded group), then the canvas sorted above; "
                                     "a disabled image and a clear one draw nothing";

  // Moving a panel last among its siblings puts it on top.
  for (auto* o : f.GetEngine().Objects().AllObjects()) {
    // The yellow child moves along with its red parent, so the order becomes green, red, yellow,
    // with blue from the other canvas still last.
    if (o->Name() == "back") o->GetTransform().SetAsLastSibling();
  }
  f.Frames(1);
  want = {vd::PackColor({0, 1, 0, 0.5f}), vd::PackColor({1, 0, 0, 1}), vd::PackColor({1, 1, 0, 1}),
          vd::PackColor({0, 0, 1, 1})};
  EXPECT_EQ(QuadColours(f), want);
}

TEST(CanvasDrawing, AClonedWidgetKeepsItsRectangle) {
  fixtures::EngineFixture f;
  f.WriteScene("Clone", R"({"objects": [
    {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
      {"id": "card", "transform": {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                   "anchoredPosition": [-40, 60], "sizeDelta": [200, 120], "rotation": [0, 0, 10]},
       "components": [{"type": "Image"}]}]}]})");
  ASSERT_NE(f.LoadScene("Clone"), nullptr);
  f.Frames(1);
  vd::SceneObject* card = nullptr;
  for (auto* o : f.GetEngine().Objects().AllObjects()) {
    if (o->Name() == "card") card = o;
  }
  ASSERT_NE(card, nullptr);
  // The copy goes under the same parent, so equal anchors and offsets must give equal rectangles
  // in the world.
  vd::SceneObject* copy = vd::Clone(*card, card->GetTransform().Parent());
  auto* a = static_cast<vd::RectTransform*>(&card->GetTransform());
  auto* b = static_cast<vd::RectTransform*>(&copy->GetTransform());
  EXPECT_EQ(b->AnchoredPosition(), a->AnchoredPosition());
  EXPECT_EQ(b->Size(), a->Size());
  // All four corners are compared because position and size alone would not reveal a lost
  // rotation. With the 10 degree turn missing, the corner opposite the pivot, about 233 units
  // away, would be off by some 40 canvas units.
  vd::Vec3 ca[4], cb[4];
  a->GetWorldCorners(ca);
  b->GetWorldCorners(cb);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(glm::length(ca[i] - cb[i]), 0, 1e-3f);
}

}  // namespace
