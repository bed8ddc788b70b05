// Sliced images with a fill amount (rounded gauges) and sprites with an outset (baked shadows).
#include "fixtures/engine_fixture.h"

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The default members are inside out, so the first vertex sets all four edges.
struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

Box Bounds(const vd::UiGeometry& g) {
  Box b;
  for (auto& v : g.vertices) {
    b.x0 = std::min(b.x0, v.position.x);
    b.y0 = std::min(b.y0, v.position.y);
    b.x1 = std::max(b.x1, v.position.x);
    b.y1 = std::max(b.y1, v.position.y);
  }
  return b;
}

// A 64 x 64 texture as a sprite with 16-pixel borders and an outset.
std::shared_ptr<vd::Sprite> MakeSprite(vd::Texture& t, vd::Vec4 outset) {
  // The sprite is made from the texture's address, so the texture has to outlive it; the tests
  // declare the texture first, which destroys it last.
  auto s = std::make_shared<vd::Sprite>(&t, vd::Rect{0, 0, 64, 64});
  s->SetBorder({16, 16, 16, 16});
  s->SetOutset(outset);
  return s;
}

TEST(ImageSlices, AFillAmountShortensTheSlicedShapeFromItsOrigin) {
  fixtures::EngineFixture f;
  vd::Texture texture(64, 64, vd::TextureFormat::RGBA8, std::vector<uint8_t>(64 * 64 * 4, 255));
  auto sprite = MakeSprite(texture, vd::Vec4(0));
  auto* o = vd::CreateUIObject("bar");
  auto* rect = static_cast<vd::RectTransform*>(&o->GetTransform());
  rect->SetPivot({0, 0});
  rect->SetSizeDelta({400, 40});
  auto* image = o->AddComponent<vd::Image>();
  // The image is handed a raw pointer, while the test's shared pointer holds the sprite until the
  // end.
  image->SetSprite(sprite.get());
  image->SetImageType(vd::ImageType::Sliced);

  using M = vd::FillMethod;
  struct Case {
    const char* what;
    M method;
    int origin;
    float amount;
    Box expect;
    size_t quads;
  };
  // A full shape is 3 x 3 = 9 quads. At 0.05 the bar is 400 * 0.05 = 20 wide, less than its two
  // borders of 16, so they shrink to share it and the middle column disappears: 2 x 3 = 6 quads.
  // Half of the height is also 20, which removes the middle row in the same way.
  const Case cases[] = {
      {"full", M::Horizontal, 0, 1, {0, 0, 400, 40}, 9},
      {"half from the left", M::Horizontal, 0, 0.5f, {0, 0, 200, 40}, 9},
      {"a quarter from the right", M::Horizontal, 1, 0.25f, {300, 0, 400, 40}, 9},
      {"shorter than its ends: the ends shrink together", M::Horizontal, 0, 0.05f, {0, 0, 20, 40}, 6},
      {"vertical fills shorten upward", M::Vertical, 0, 0.5f, {0, 0, 400, 20}, 6},
      {"radial fills leave a sliced image whole", M::Radial360, 0, 0.5f, {0, 0, 400, 40}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    vd::UiGeometry g;
    image->Build(g, vd::Color::White());
    Box b = Bounds(g);
    EXPECT_NEAR(b.x0, c.expect.x0, 1e-3f);
    EXPECT_NEAR(b.y0, c.expect.y0, 1e-3f);
    EXPECT_NEAR(b.x1, c.expect.x1, 1e-3f);
    EXPECT_NEAR(b.y1, c.expect.y1, 1e-3f);
    // Two triangles of three indices make a quad, hence the division by six.
    EXPECT_EQ(g.indices.size() / 6, c.quads);
  }
  // The last case left the radial method, which ignores the amount on a sliced image, so the empty
  // gauge needs a linear method again.
  image->SetFillMethod(M::Horizontal);
  image->SetFillAmount(0);
  vd::UiGeometry none;
  image->Build(none, vd::Color::White());
  EXPECT_TRUE(none.indices.empty()) << "an empty gauge draws nothing";
}

TEST(ImageSlices, AnOutsetDrawsOutsideTheRectangleWhichKeepsTheHits) {
  fixtures::EngineFixture f;
  vd::Texture texture(64, 64, vd::TextureFormat::RGBA8, std::vector<uint8_t>(64 * 64 * 4, 255));
  // Shadow below and a little to the sides: the shape is the 48 x 52 middle of the region.
  auto sprite = MakeSprite(texture, {8, 10, 8, 2});
  auto* o = vd::CreateUIObject("panel");
  auto* rect = static_cast<vd::RectTransform*>(&o->GetTransform());
  rect->SetPivot({0, 0});
  rect->SetSizeDelta({240, 104});
  auto* image = o->AddComponent<vd::Image>();
  image->SetSprite(sprite.get());
  struct Case {
    vd::ImageType type;
    Box expect;
  };
  // The outset is given as left, bottom, right, top. Sliced takes it as it is: 240 + 8 = 248 at
  // the right and 104 + 2 = 106 at the top. Simple multiplies it by the scale of the shape: 8 * 5
  // = 40 to the left, 10 * 2 = 20 below, and 104 + 2 * 2 = 108 at the top.
  const Case cases[] = {
      // Sliced: sprite pixels are canvas units.
      {vd::ImageType::Sliced, {-8, -10, 248, 106}},
      // Simple: the outset scales with the shape (240 / 48 = 5 across, 104 / 52 = 2 up).
      {vd::ImageType::Simple, {-40, -20, 280, 108}},
  };
  for (const Case& c : cases) {
    image->SetImageType(c.type);
    vd::UiGeometry g;
    image->Build(g, vd::Color::White());
    Box b = Bounds(g);
    EXPECT_NEAR(b.x0, c.expect.x0, 1e-3f);
    EXPECT_NEAR(b.y0, c.expect.y0, 1e-3f);
    EXPECT_NEAR(b.x1, c.expect.x1, 1e-3f);
    EXPECT_NEAR(b.y1, c.expect.y1, 1e-3f);
  }
  f.Frames(1);
  vd::Vec3 corner[4];
  rect->GetWorldCorners(corner);
  // One unit inside the lower left corner of the rectangle itself.
  EXPECT_TRUE(image->HitTest({corner[0].x + 1, corner[0].y + 1}));
  // The image is still Simple from the last case and draws down to 20 below the rectangle, so this
  // point is on the drawn shadow and yet no hit.
  EXPECT_FALSE(image->HitTest({corner[0].x + 1, corner[0].y - 3})) << "the shadow below takes no taps";
}

}  // namespace
