/*
 * Lays out strings in a 600 x 200 box and checks the lines, bounds and glyph quads against
 * arithmetic on that box. Every test starts its own engine through the fixture, and all but the
 * font check read their result from the component's Layout() after the setters have run. Sizes are
 * in the box's units and y grows upward, so the top edge is at 200.
 */
#include "fixtures/engine_fixture.h"

#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  // A 600 x 200 text box whose lower left corner is its local origin.
  vd::Text* MakeText(const std::string& s, float size = 40) {
    auto* o = vd::CreateUIObject("text");
    auto* r = static_cast<vd::RectTransform*>(&o->GetTransform());
    // With the pivot at zero the box spans 0 to 600 and 0 to 200 in local coordinates, which the
    // expected edges in the alignment test rely on.
    r->SetPivot({0, 0});
    r->SetSizeDelta({600, 200});
    auto* t = o->AddComponent<vd::Text>();
    t->SetText(s);
    t->SetFontSize(size);
    return t;
  }
  fixtures::EngineFixture f;
};

TEST_F(TextLayoutTest, TheDefaultFontIsTheBundledOne) {
  vd::Font* font = vd::Font::Default();
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE(font->IsPlaceholder()) << "fonts/DejaVuSans.ttf is copied into the generated content";
  EXPECT_GT(font->Ascent(), 0.5f);
  EXPECT_LT(font->Descent(), 0.0f);
}

TEST_F(TextLayoutTest, NineWayAlignmentPlacesTheBlock) {
  vd::Text* t = MakeText("Hello");
  using A = vd::TextAnchor;
  const A all[] = {A::UpperLeft,   A::UpperCenter, A::UpperRight,  A::MiddleLeft, A::MiddleCenter,
                   A::MiddleRight, A::LowerLeft,   A::LowerCenter, A::LowerRight};
  for (A a : all) {
    SCOPED_TRACE(vd::EnumName(a));
    t->SetAlignment(a);
    const vd::TextLayout& l = t->Layout();
    ASSERT_EQ(l.lines.size(), 1u);
    float w = l.boundsMax.x - l.boundsMin.x, h = l.boundsMax.y - l.boundsMin.y;
    EXPECT_GT(w, 60.0f);
    EXPECT_LT(w, 200.0f);
    // Relies on the anchors counting row by row from zero: a value of 5 gives column 2 and row 1,
    // so the left edge is wanted at 600 - w and the top at (200 + h) / 2.
    int col = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
    float wantX = col == 0 ? 0.0f : col == 1 ? (600 - w) / 2 : 600 - w;
    float wantTop = row == 0 ? 200.0f : row == 1 ? (200 + h) / 2 : h;
    EXPECT_NEAR(l.boundsMin.x, wantX, 0.01f);
    EXPECT_NEAR(l.boundsMax.y, wantTop, 0.01f);
    // Every glyph stays inside the block, give or take the distance field's margin.
    for (auto& q : l.quads) {
      EXPECT_GE(q.min.x, l.boundsMin.x - 10);
      EXPECT_LE(q.max.x, l.boundsMax.x + 10);
    }
  }
}

TEST_F(TextLayoutTest, WrappingBreaksAtWordsWithinTheWidth) {
  vd::Text* t = MakeText("one two three four five six seven eight nine ten eleven twelve", 40);
  t->SetWrap(true);
  const vd::TextLayout& wrapped = t->Layout();
  ASSERT_GT(wrapped.lines.size(), 1u);
  for (auto& line : wrapped.lines) EXPECT_LE(line.width, 600.0f + 0.01f);
  t->SetWrap(false);
  const vd::TextLayout& single = t->Layout();
  ASSERT_EQ(single.lines.size(), 1u);
  EXPECT_GT(single.lines[0].width, 600.0f);
}

TEST_F(TextLayoutTest, NewlinesStartLinesOneLineHeightApart) {
  vd::Text* t = MakeText("first\nsecond\nthird", 40);
  const vd::TextLayout& l = t->Layout();
  ASSERT_EQ(l.lines.size(), 3u);
  // The first line has the larger baseline because y grows upward, so the step is positive.
  // LineHeight is per unit of font size, hence the factor 40 below.
  float step = l.lines[0].baseline - l.lines[1].baseline;
  EXPECT_NEAR(step, vd::Font::Default()->LineHeight() * 40, 0.01f);
  EXPECT_NEAR(l.lines[1].baseline - l.lines[2].baseline, step, 0.01f);
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
  vd::Text* t = MakeText("A rather long caption that cannot fit at a large size", 200);
  t->SetWrap(true);
  t->SetBestFit(true, 10, 120);
  const vd::TextLayout& l = t->Layout();
  EXPECT_GE(l.size, 10.0f);
  EXPECT_LT(l.size, 120.0f);
  EXPECT_LE(l.boundsMax.y - l.boundsMin.y, 200.0f + 0.01f);
  for (auto& line : l.lines) EXPECT_LE(line.width, 600.0f + 0.01f);
  // One size larger would not fit.
  vd::TextSettings s;
  // Lays the same string out directly at one unit more, with the same wrap and box. It counts as
  // fitting only if the block is at most 200 high and no line is wider than 600.
  s.size = l.size + 1;
  s.wrap = true;
  s.rectSize = {600, 200};
  vd::TextLayout bigger;
  vd::LayoutText(t->GetText(), s, bigger, false);
  bool fits = bigger.boundsMax.y - bigger.boundsMin.y <= 200.0f;
  for (auto& line : bigger.lines) fits = fits && line.width <= 600.0f;
  EXPECT_FALSE(fits);
}

TEST_F(TextLayoutTest, UnknownBytesAndCharactersDoNotBreakLayout) {
  // 0xFF and 0xFE occur in no valid UTF-8, while the later escapes are well-formed sequences of
  // three and four bytes.
  vd::Text* t = MakeText(std::string("ok \xff\xfe bad \xe2\x82\xac \xf0\x9f\x98\x80"));
  const vd::TextLayout& l = t->Layout();
  EXPECT_EQ(l.lines.size(), 1u);
  EXPECT_GT(l.lines[0].width, 0.0f);
}

}  // namespace
