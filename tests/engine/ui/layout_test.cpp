/*
 * Checks how a horizontal layout spaces, aligns and sizes the children of a row. One test calls
 * Arrange() directly on rows built in code; the other loads a scene under a canvas and lets the
 * frames do the arranging. Both read the result through Spans(), which gives the left and right
 * edge of each active child and expects the row's pivot at its lower left.
 */
#include "fixtures/engine_fixture.h"

#include "engine/ui/horizontal_layout.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace {

// The object's transform must be a RectTransform, because the cast does not check it.
vd::RectTransform* RectOf(vd::SceneObject* o) { return static_cast<vd::RectTransform*>(&o->GetTransform()); }

// Left and right edges of each child in the row's local space (the row's lower left is 0, 0).
std::vector<std::pair<float, float>> Spans(vd::RectTransform* row) {
  std::vector<std::pair<float, float>> out;
  for (vd::Transform* c : row->Children()) {
    auto* r = static_cast<vd::RectTransform*>(c);
    if (!r->GetObject().ActiveSelf()) continue;
    vd::Rect lr = r->LocalRect();
    // The local position is that of the child's pivot, and lr.x leads from there to its left edge:
    // a 50 wide child with a central pivot at 35 spans 10 to 60. The row's own offset needs no
    // subtraction because its pivot is at its left edge.
    float x = r->LocalPosition().x + lr.x;
    out.emplace_back(x, x + lr.width);
  }
  return out;
}

TEST(HorizontalLayoutTest, PlacesActiveChildrenInARow) {
  fixtures::EngineFixture f;
  using Spans2 = std::vector<std::pair<float, float>>;
  // Centred, the children and gaps take 3 x 50 + 2 x 10 = 170, so the row starts at (400 - 170) /
  // 2 = 115. Controlled widths are (400 - 2 x 20) / 3 = 120 each. Expanded cells are 400 / 3 =
  // 133.333 wide, and a 50 wide child in the first one starts at (133.333 - 50) / 2 = 41.667.
  struct Case {
    const char* what;
    float left, right, spacing;
    vd::TextAnchor alignment;
    bool controlWidth, expandWidth;
    Spans2 expect;
  };
  // A 400 wide row of three 50 wide children (the middle one is sometimes hidden).
  const Case cases[] = {
      {"left, spaced", 10, 0, 20, vd::TextAnchor::UpperLeft, false, false, {{10, 60}, {80, 130}, {150, 200}}},
      {"centred", 0, 0, 10, vd::TextAnchor::MiddleCenter, false, false, {{115, 165}, {175, 225}, {235, 285}}},
      {"right with padding", 0, 20, 0, vd::TextAnchor::LowerRight, false, false, {{230, 280}, {280, 330}, {330, 380}}},
      {"negative padding reaches outside",
       -30,
       0,
       0,
       vd::TextAnchor::UpperLeft,
       false,
       false,
       {{-30, 20}, {20, 70}, {70, 120}}},
      {"controlled widths share the row",
       0,
       0,
       20,
       vd::TextAnchor::UpperLeft,
       true,
       false,
       {{0, 120}, {140, 260}, {280, 400}}},
      {"expanded cells, children centred in them",
       0,
       0,
       0,
       vd::TextAnchor::MiddleCenter,
       false,
       true,
       {{41.667f, 91.667f}, {175, 225}, {308.333f, 358.333f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* row = vd::CreateUIObject("row");
    // Spans() measures from the row's pivot, so with any other pivot all expected edges would be
    // shifted.
    RectOf(row)->SetPivot({0, 0});
    RectOf(row)->SetSizeDelta({400, 100});
    // The children keep this width of 50 unless the layout controls it.
    for (int i = 0; i < 3; ++i) RectOf(vd::CreateUIObject("item", &row->GetTransform()))->SetSizeDelta({50, 30});
    auto* layout = row->AddComponent<vd::HorizontalLayout>();
    layout->padding.left = c.left;
    layout->padding.right = c.right;
    layout->spacing = c.spacing;
    layout->childAlignment = c.alignment;
    layout->controlChildWidth = c.controlWidth;
    layout->childForceExpandWidth = c.expandWidth;
    layout->Arrange();
    Spans2 got = Spans(RectOf(row));
    ASSERT_EQ(got.size(), c.expect.size());
    for (size_t i = 0; i < got.size(); ++i) {
      // The thirds in the table are rounded to three decimals, which this tolerance absorbs.
      EXPECT_NEAR(got[i].first, c.expect[i].first, 1e-2f) << "child " << i;
      EXPECT_NEAR(got[i].second, c.expect[i].second, 1e-2f) << "child " << i;
    }
  }
}

TEST(HorizontalLayoutTest, HiddenChildrenLeaveNoGapAndTheUiKeepsItArranged) {
  fixtures::EngineFixture f;
  f.WriteScene("Row", R"({"objects": [
    {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
      {"id": "row", "transform": {"type": "RectTransform", "pivot": [0, 0], "sizeDelta": [400, 100]},
       "components": [{"type": "HorizontalLayout", "spacing": 10}], "children": [
         {"id": "a", "transform": {"type": "RectTransform", "sizeDelta": [50, 30]}},
         {"id": "b", "transform": {"type": "RectTransform", "sizeDelta": [50, 30]}},
         {"id": "c", "transform": {"type": "RectTransform", "sizeDelta": [50, 30]}}]}]}]})");
  ASSERT_NE(f.LoadScene("Row"), nullptr);
  vd::SceneObject *row = nullptr, *b = nullptr;
  for (auto* o : f.GetEngine().Objects().AllObjects()) {
    if (o->Name() == "row") row = o;
    if (o->Name() == "b") b = o;
  }
  // Nothing here calls Arrange(); running a frame must do it.
  f.Frames(1);
  // The third child follows two widths and two gaps: 2 x 50 + 2 x 10 = 120.
  EXPECT_NEAR(Spans(RectOf(row))[2].first, 120, 1e-3f);
  b->SetActive(false);
  // Hiding a child shows in the positions after the next frame. One width and one gap are then
  // left before the last child: 50 + 10 = 60.
  f.Frames(1);
  auto spans = Spans(RectOf(row));
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_NEAR(spans[1].first, 60, 1e-3f) << "the third child moved up next to the first";
}

}  // namespace
