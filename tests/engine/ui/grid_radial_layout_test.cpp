/*
 * Checks where the grid and radial layouts put their children. The tests build objects in code,
 * set the layout's fields and call Arrange() themselves, then read the children's transforms
 * without running a frame. Grid results are compared as lower left corners measured from the
 * parent's lower left, radial ones as positions around the parent's pivot. Expected lists follow
 * the order in which children were created.
 */
#include "fixtures/engine_fixture.h"

#include "engine/ui/grid_layout.h"
#include "engine/ui/radial_layout.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The cast is unchecked, so the object must have a RectTransform, as those made by CreateUIObject
// do.
vd::RectTransform* RectOf(vd::SceneObject* o) { return static_cast<vd::RectTransform*>(&o->GetTransform()); }

// Lower left corners of the active children in the parent's local space (its lower left 0, 0).
std::vector<vd::Vec2> Corners(vd::RectTransform* parent) {
  std::vector<vd::Vec2> out;
  // Local positions count from the parent's pivot, and this rectangle's corner turns them into
  // distances from its lower left. With both pivots in the middle, a 100 x 80 cell at (-150, 110)
  // in a 400 x 300 parent gives -150 - 50 + 200 = 0 and 110 - 40 + 150 = 220.
  vd::Rect pr = parent->LocalRect();
  for (vd::Transform* c : parent->Children()) {
    auto* r = static_cast<vd::RectTransform*>(c);
    // Skipped children take no entry, so an index in the result counts active children.
    if (!r->GetObject().ActiveSelf()) continue;
    vd::Rect lr = r->LocalRect();
    out.emplace_back(r->LocalPosition().x + lr.x - pr.x, r->LocalPosition().y + lr.y - pr.y);
  }
  return out;
}

TEST(GridLayoutTest, FillsRowsLeftToRightTopToBottom) {
  fixtures::EngineFixture f;
  using Pts = std::vector<vd::Vec2>;
  // Columns are 100 + 20 = 120 apart and rows 80 + 20 = 100, with the first row at 300 - 80 = 220.
  // The centred block is 220 x 180, leaving (400 - 220) / 2 = 90 at the left and (300 - 180) / 2 =
  // 60 below; its lone third cell still starts at the block's left edge. With columns at 0, three
  // cells need 340 units and fit, while four would need 460.
  struct Case {
    const char* what;
    int columns, children, hidden;  // hidden: index of an inactive child, or -1
    vd::TextAnchor alignment;
    float padLeft, padTop;
    Pts expect;
  };
  // A 400 x 300 grid of 100 x 80 cells, 20 apart.
  const Case cases[] = {
      {"three columns, two rows, upper left",
       3,
       5,
       -1,
       vd::TextAnchor::UpperLeft,
       0,
       0,
       {{0, 220}, {120, 220}, {240, 220}, {0, 120}, {120, 120}}},
      {"padding moves the block", 3, 2, -1, vd::TextAnchor::UpperLeft, 10, 30, {{10, 190}, {130, 190}}},
      {"centred block of two columns", 2, 3, -1, vd::TextAnchor::MiddleCenter, 0, 0, {{90, 160}, {210, 160}, {90, 60}}},
      {"as many columns as fit (three of 100 + 20 in 400)",
       0,
       4,
       -1,
       vd::TextAnchor::UpperLeft,
       0,
       0,
       {{0, 220}, {120, 220}, {240, 220}, {0, 120}}},
      {"an inactive child leaves no gap", 3, 4, 1, vd::TextAnchor::UpperLeft, 0, 0, {{0, 220}, {120, 220}, {240, 220}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* grid = vd::CreateUIObject("grid");
    RectOf(grid)->SetSizeDelta({400, 300});
    for (int i = 0; i < c.children; ++i) {
      auto* cell = vd::CreateUIObject("cell", &grid->GetTransform());
      RectOf(cell)->SetSizeDelta({10, 10});  // the grid sizes its cells
      if (i == c.hidden) cell->SetActive(false);
    }
    auto* layout = grid->AddComponent<vd::GridLayout>();
    layout->cellSize = {100, 80};
    layout->spacing = {20, 20};
    layout->columns = c.columns;
    layout->childAlignment = c.alignment;
    layout->padding.left = c.padLeft;
    layout->padding.top = c.padTop;
    layout->Arrange();
    Pts got = Corners(RectOf(grid));
    // Stops here on a different count, since the loop below indexes both lists together.
    ASSERT_EQ(got.size(), c.expect.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.expect[i].x, 1e-3f) << "cell " << i;
      EXPECT_NEAR(got[i].y, c.expect[i].y, 1e-3f) << "cell " << i;
    }
    for (vd::Transform* t : RectOf(grid)->Children()) {
      if (!t->GetObject().ActiveSelf()) continue;
      // The cells started at 10 x 10, so this shows that the grid resized them.
      EXPECT_EQ(static_cast<vd::RectTransform*>(t)->Size(), vd::Vec2(100, 80));
    }
  }
}

TEST(GridLayoutTest, FitHeightGrowsWithTheRows) {
  fixtures::EngineFixture f;
  auto* grid = vd::CreateUIObject("grid");
  // The starting height of 10 is smaller than any expected one, so a height left untouched would
  // fail at once.
  RectOf(grid)->SetSizeDelta({400, 10});
  auto* layout = grid->AddComponent<vd::GridLayout>();
  layout->cellSize = {100, 80};
  layout->spacing = {20, 20};
  layout->columns = 3;
  layout->padding.top = 5;
  layout->padding.bottom = 15;
  layout->fitHeight = true;
  // Seven cells in three columns make three rows: 3 x 80 + 2 x 20 + 5 + 15 = 300. With no cells
  // the padding of 20 remains, without a negative gap.
  struct Case {
    int cells;
    float height;
  };
  // Rows of 80 with 20 between them, plus 20 of padding.
  const Case cases[] = {{0, 20}, {1, 100}, {3, 100}, {4, 200}, {7, 300}};
  // Cells are added to the same grid from case to case and never removed, so the counts in the
  // table must not decrease.
  int made = 0;
  for (const Case& c : cases) {
    for (; made < c.cells; ++made) vd::CreateUIObject("cell", &grid->GetTransform());
    layout->Arrange();
    EXPECT_FLOAT_EQ(RectOf(grid)->Size().y, c.height) << c.cells << " cells";
    EXPECT_FLOAT_EQ(RectOf(grid)->Size().x, 400);
  }
}

TEST(RadialLayoutTest, PlacesChildrenOnACircle) {
  fixtures::EngineFixture f;
  struct Case {
    const char* what;
    float start, step;
    bool clockwise;
    std::vector<float> angles;
  };
  // A step of 0 spreads the slots over the full circle: five slots are 360 / 5 = 72 degrees apart.
  // Clockwise subtracts the step instead of adding it. The length of each angle list also sets how
  // many slots are made.
  const Case cases[] = {
      {"the wheel's six slots", -60, 60, false, {-60, 0, 60, 120, 180, 240}},
      {"spread evenly", 90, 0, false, {90, 162, 234, 306, 378}},
      {"clockwise", 90, 45, true, {90, 45, 0, -45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* wheel = vd::CreateUIObject("wheel");
    RectOf(wheel)->SetSizeDelta({600, 600});
    for (size_t i = 0; i < c.angles.size(); ++i) vd::CreateUIObject("slot", &wheel->GetTransform());
    auto* layout = wheel->AddComponent<vd::RadialLayout>();
    layout->radius = 200;
    layout->startAngle = c.start;
    layout->angleStep = c.step;
    layout->clockwise = c.clockwise;
    // Needed for the check of the up direction below: the slot at angle 0 must be turned by -90
    // degrees, so that its up (0, 1) becomes (1, 0).
    layout->rotateChildren = true;
    layout->Arrange();
    size_t i = 0;
    for (vd::Transform* t : RectOf(wheel)->Children()) {
      float a = c.angles[i++] * vd::math::kDeg2Rad;
      EXPECT_NEAR(t->LocalPosition().x, 200 * std::cos(a), 1e-3f);
      EXPECT_NEAR(t->LocalPosition().y, 200 * std::sin(a), 1e-3f);
      // Turned so that its up points away from the centre.
      vd::Vec3 up = t->LocalRotation() * vd::Vec3(0, 1, 0);
      EXPECT_NEAR(up.x, std::cos(a), 1e-4f);
      EXPECT_NEAR(up.y, std::sin(a), 1e-4f);
    }
  }
}

}  // namespace
