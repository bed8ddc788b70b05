/*
 * Checks the geometry that a filled image builds for a given method, origin, direction and amount.
 * Build is called directly into a local geometry object, without a canvas or a rendered frame.
 * Area and bounds are checked together, because different shapes can share the same bounds. A
 * second test looks at the texture coordinates of a partial fill.
 */
#include "fixtures/engine_fixture.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace {

struct Box {
  float x0, y0, x1, y1;
};

Box Bounds(const vd::UiGeometry& g) {
  // Starts inside out so that the first vertex replaces all four values; geometry without vertices
  // would stay that way.
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (auto& v : g.vertices) {
    b.x0 = std::min(b.x0, v.position.x);
    b.y0 = std::min(b.y0, v.position.y);
    b.x1 = std::max(b.x1, v.position.x);
    b.y1 = std::max(b.y1, v.position.y);
  }
  return b;
}

TEST(ImageFill, AmountsMethodsAndOriginsCoverTheRightPart) {
  fixtures::EngineFixture f;
  auto* o = vd::CreateUIObject("image");
  auto* rect = static_cast<vd::RectTransform*>(&o->GetTransform());
  rect->SetPivot({0, 0});
  rect->SetSizeDelta({200, 100});  // local rectangle 0..200 x 0..100
  auto* image = o->AddComponent<vd::Image>();
  image->SetImageType(vd::ImageType::Filled);

  using M = vd::FillMethod;
  // The meaning of origin depends on the method: 0 and 1 are left and right for horizontal fills,
  // bottom and top for vertical ones, while radial fills count bottom, right, top, left from 0 to
  // 3.
  struct Case {
    const char* what;
    M method;
    int origin;
    bool clockwise;
    float amount;
    float area;  // fraction of the rectangle
    Box bounds;
  };
  // From the right, a quarter of 200 covers 150 to 200. An eighth from the left ends exactly in
  // the upper left corner, a triangle of 100 * 50 / 2 = 2500 out of 20000, although the rectangle
  // is not square. Three quarters from the right leave the upper right quarter empty, yet the
  // bounds are those of the whole, so there the area decides.
  const Case cases[] = {
      {"horizontal from the left", M::Horizontal, 0, true, 0.25f, 0.25f, {0, 0, 50, 100}},
      {"horizontal from the right", M::Horizontal, 1, true, 0.25f, 0.25f, {150, 0, 200, 100}},
      {"vertical from the bottom", M::Vertical, 0, true, 0.5f, 0.5f, {0, 0, 200, 50}},
      {"vertical from the top", M::Vertical, 1, true, 0.3f, 0.3f, {0, 70, 200, 100}},
      {"radial from the top, clockwise, a quarter", M::Radial360, 2, true, 0.25f, 0.25f, {100, 50, 200, 100}},
      {"radial from the top, counter-clockwise", M::Radial360, 2, false, 0.25f, 0.25f, {0, 50, 100, 100}},
      {"radial from the bottom, clockwise, a half", M::Radial360, 0, true, 0.5f, 0.5f, {0, 0, 100, 100}},
      {"radial from the right, clockwise, three quarters", M::Radial360, 1, true, 0.75f, 0.75f, {0, 0, 200, 100}},
      {"radial from the left, an eighth", M::Radial360, 3, true, 0.125f, 0.125f, {0, 50, 100, 100}},
      {"radial, full", M::Radial360, 2, true, 1.0f, 1.0f, {0, 0, 200, 100}},
      {"more than full is full", M::Horizontal, 0, true, 1.5f, 1.0f, {0, 0, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The image is shared by the cases, so each one sets all four fill properties.
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillClockwise(c.clockwise);
    image->SetFillAmount(c.amount);
    vd::UiGeometry g;
    image->Build(g, vd::Color::White());
    EXPECT_NEAR(g.Area() / 20000.0f, c.area, 1e-4f);
    Box b = Bounds(g);
    EXPECT_NEAR(b.x0, c.bounds.x0, 1e-3f);
    EXPECT_NEAR(b.y0, c.bounds.y0, 1e-3f);
    EXPECT_NEAR(b.x1, c.bounds.x1, 1e-3f);
    EXPECT_NEAR(b.y1, c.bounds.y1, 1e-3f);
  }

  // The last case left a horizontal fill behind, so this tests an empty horizontal one.
  image->SetFillAmount(0);
  vd::UiGeometry none;
  image->Build(none, vd::Color::White());
  EXPECT_TRUE(none.indices.empty()) << "an empty fill draws nothing";
}

TEST(ImageFill, TextureCoordinatesFollowTheFill) {
  fixtures::EngineFixture f;
  auto* o = vd::CreateUIObject("image");
  auto* rect = static_cast<vd::RectTransform*>(&o->GetTransform());
  rect->SetPivot({0, 0});
  rect->SetSizeDelta({200, 100});
  auto* image = o->AddComponent<vd::Image>();
  image->SetImageType(vd::ImageType::Filled);
  // Method and origin keep their defaults; the largest u can be 0.25 only if these fill from the
  // left.
  image->SetFillAmount(0.25f);
  vd::UiGeometry g;
  image->Build(g, vd::Color::White());
  float maxU = 0;
  for (auto& v : g.vertices) maxU = std::max(maxU, v.uv.x);
  EXPECT_NEAR(maxU, 0.25f, 1e-5f) << "a quarter fill shows a quarter of the image, not a squeezed whole";
}

}  // namespace
