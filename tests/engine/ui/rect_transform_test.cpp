/*
 * Checks how anchors, pivot, anchored position and size turn into a rectangle in the world, how
 * rotation and scale act on it, and how a canvas scales its reference size to a screen. Most tests
 * place a child in the 400 x 300 parent from the fixture, whose lower left is the world origin, so
 * the expected numbers can be worked out by hand. Corners are read straight after the setters or
 * the load, without running a frame.
 */
#include "fixtures/engine_fixture.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace {

// Lower left corner in x0, y0 and upper right in x1, y1.
struct WorldRect {
  float x0, y0, x1, y1;
};

// Corner 0 is the lower left and corner 2 the upper right. Two corners describe the rectangle
// while it is not rotated; the rotation test therefore reads the corners itself.
WorldRect Corners(const vd::RectTransform& r) {
  vd::Vec3 c[4];
  r.GetWorldCorners(c);
  return {c[0].x, c[0].y, c[2].x, c[2].y};
}

void ExpectRect(const WorldRect& got, const WorldRect& want) {
  EXPECT_NEAR(got.x0, want.x0, 1e-3f);
  EXPECT_NEAR(got.y0, want.y0, 1e-3f);
  EXPECT_NEAR(got.x1, want.x1, 1e-3f);
  EXPECT_NEAR(got.y1, want.y1, 1e-3f);
}

class RectLayout : public ::testing::Test {
 protected:
  // A 400 x 300 parent whose lower left corner is the world origin.
  vd::RectTransform* Parent() {
    auto* o = vd::CreateUIObject("parent");
    auto* r = static_cast<vd::RectTransform*>(&o->GetTransform());
    // With the pivot at the lower left, a later change of size moves the right and top edges and
    // leaves the corner at the origin.
    r->SetPivot({0, 0});
    r->SetSizeDelta({400, 300});
    r->SetLocalPosition({0, 0, 0});
    return r;
  }
  vd::RectTransform* Child(vd::RectTransform* parent) {
    return static_cast<vd::RectTransform*>(&vd::CreateUIObject("child", parent)->GetTransform());
  }
  // Being a member, the engine is up before a test body creates its first object, and each test
  // gets its own.
  fixtures::EngineFixture f;
};

TEST_F(RectLayout, AnchorsPivotPositionAndSizePlaceTheRectangle) {
  // The size is the span between the anchors plus sizeDelta, and the pivot lies at its share of
  // that span plus the anchored offset. For the bottom strip the width is 400 - 100 = 300 with its
  // pivot at x 200, so it runs from 50 to 350. Moved up, the strip has its centre at 150 + 30 =
  // 180 and a height of 60, so it covers y 150 to 210.
  struct Case {
    const char* what;
    vd::Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    WorldRect expect;
  };
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 125, 250, 175}},
      {"lower left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 110, 70}},
      {"upper right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {290, 230, 390, 280}},
      {"upper left, pivot at its top", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 50}, {5, 245, 55, 295}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 390, 280}},
      {"stretched across, moved up", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 30}, {0, 60}, {0, 150, 400, 210}},
      {"stretched, pivot at a corner", {0, 0}, {1, 1}, {0, 0}, {7, 9}, {0, 0}, {7, 9, 407, 309}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-100, 80}, {50, 0, 350, 80}},
  };
  vd::RectTransform* parent = Parent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vd::RectTransform* r = Child(parent);
    r->SetAnchorMin(c.anchorMin);
    r->SetAnchorMax(c.anchorMax);
    r->SetPivot(c.pivot);
    r->SetSizeDelta(c.sizeDelta);
    r->SetAnchoredPosition(c.anchored);
    ExpectRect(Corners(*r), c.expect);
    // Reading the offset back must give the value that was set, whatever the anchors and pivot
    // are.
    EXPECT_EQ(r->AnchoredPosition(), c.anchored);
  }
}

TEST_F(RectLayout, AnchoredPositionsHoldWhenTheParentResizes) {
  vd::RectTransform* parent = Parent();
  vd::RectTransform* r = Child(parent);
  r->SetAnchorMin({1, 1});
  r->SetAnchorMax({1, 1});
  r->SetPivot({1, 1});
  r->SetSizeDelta({40, 40});
  r->SetAnchoredPosition({-10, -10});
  // The parent's upper right corner moves from (400, 300) to (600, 500). The child's corner must
  // follow to (590, 490), 10 short of it on both axes, and its 40 x 40 size puts the other corner
  // at (550, 450). A child that kept its local position would stay at (390, 290).
  parent->SetSizeDelta({600, 500});
  EXPECT_EQ(r->AnchoredPosition(), vd::Vec2(-10, -10));
  ExpectRect(Corners(*r), {550, 450, 590, 490});
}

TEST_F(RectLayout, FieldOrderInAFileDoesNotMatter) {
  // Fields are read in the file's (alphabetical) order: anchors, anchored position, pivot,
  // size; the result must be the same as setting them by hand.
  f.WriteScene("Rects", R"({"objects": [
    {"id": "parent", "transform": {"type": "RectTransform", "pivot": [0, 0], "sizeDelta": [400, 300]}, "children": [
      {"id": "a", "transform": {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                "anchoredPosition": [-10, -20], "sizeDelta": [100, 50]}},
      {"id": "b", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                "sizeDelta": [30, 30]}}]}]})");
  ASSERT_NE(f.LoadScene("Rects"), nullptr);
  vd::RectTransform *a = nullptr, *b = nullptr;
  for (auto* o : f.GetEngine().Objects().AllObjects()) {
    if (o->Name() == "a") a = static_cast<vd::RectTransform*>(&o->GetTransform());
    if (o->Name() == "b") b = static_cast<vd::RectTransform*>(&o->GetTransform());
  }
  // Both pointers are dereferenced below, so the test stops here if a name was not found.
  ASSERT_TRUE(a && b);
  ExpectRect(Corners(*a), {290, 230, 390, 280});
  // No anchored position given: zero, so the rectangle sits on its anchor.
  ExpectRect(Corners(*b), {0, 0, 30, 30});
}

TEST_F(RectLayout, RotationAndScaleComeFromTheTransform) {
  vd::RectTransform* parent = Parent();
  vd::RectTransform* r = Child(parent);
  r->SetSizeDelta({100, 50});
  r->SetLocalEulerAngles({0, 0, 90});
  r->SetLocalScale({2, 2, 1});
  vd::Vec3 c[4];
  r->GetWorldCorners(c);
  // Centre (200, 150); the 200 x 100 scaled box stands upright after a quarter turn.
  EXPECT_NEAR(c[0].x, 250, 1e-3f);
  // Corner 0 starts at (-50, -25) from the centre, becomes (-100, -50) when doubled and (50, -100)
  // after the quarter turn, which lands on (250, 50). It is no longer the lower left one on
  // screen, since corners keep their numbers through a rotation.
  EXPECT_NEAR(c[0].y, 50, 1e-3f);
  EXPECT_NEAR(c[2].x, 150, 1e-3f);
  EXPECT_NEAR(c[2].y, 250, 1e-3f);
  // Both points tell the turned box from the unturned one: upright it covers x 150 to 250 and y 50
  // to 250, lying flat it would cover x 100 to 300 and y 100 to 200.
  EXPECT_TRUE(r->ContainsWorldPoint({200, 240}));
  EXPECT_FALSE(r->ContainsWorldPoint({290, 150}));
}

TEST_F(RectLayout, CanvasScalesTheReferenceResolutionToTheScreen) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  // Match 0 takes the width's ratio, 540 / 1080 = 0.5, and match 1 the height's, 1920 / 1920 = 1.
  // Halfway the two blend as powers, 0.5^0.5 x 1^0.5 = 0.707, not as the average 0.75.
  const Case cases[] = {{540, 960, 0.5f, 0.5f},
                        {1080, 1920, 0, 1},
                        {540, 1920, 0, 0.5f},
                        {540, 1920, 1, 1},
                        {540, 1920, 0.5f, std::sqrt(0.5f)}};
  auto* o = vd::CreateUIObject("canvas");
  auto* canvas = o->AddComponent<vd::Canvas>();
  auto* root = static_cast<vd::RectTransform*>(&o->GetTransform());
  vd::RectTransform* child = Child(root);
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({1, 1});
  child->SetSizeDelta({0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    canvas->SetMatchWidthOrHeight(c.match);
    // The same canvas serves all cases, so the match value is set first and Fit then works out the
    // scale for this screen.
    canvas->Fit(c.w, c.h);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    // The stretched child covers the screen in pixels.
    ExpectRect(Corners(*child), {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)});
  }
}

}  // namespace
