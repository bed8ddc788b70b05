#include "fixtures/engine_fixture.h"

#include "engine/render/font.h"
#include "engine/render/render_module.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

namespace {

struct Layer {
  float edge, softness;
  size_t quads;
  vd::Vec2 firstQuadMin;
  uint32_t color;
};

std::vector<Layer> Layers(vd::Text& text) {
  vd::UiGeometry g;
  text.Build(g, text.GetColor());
  std::vector<Layer> out;
  auto parts = g.parts.empty() ? std::vector<vd::UiGeometry::Part>{vd::UiGeometry::Part{}} : g.parts;
  for (size_t i = 0; i < parts.size(); ++i) {
    size_t end = i + 1 < parts.size() ? parts[i + 1].firstIndex : g.indices.size();
    size_t first = parts[i].firstIndex;
    const vd::DrawVertex& v = g.vertices[g.indices[first]];
    out.push_back({parts[i].edge, parts[i].softness, (end - first) / 6, {v.position.x, v.position.y}, v.color});
  }
  return out;
}

// Outline and shadow are the same glyphs drawn first, the shadow moved and softened, the
// outline grown by a lower distance-field edge; the letters come last at the glyphs' edge.
TEST(TextEffects, OutlineAndShadowDrawBelowTheLetters) {
  fixtures::EngineFixture f;
  auto* o = vd::CreateUIObject("label");
  static_cast<vd::RectTransform&>(o->GetTransform()).SetSizeDelta({600, 120});
  auto* text = o->AddComponent<vd::Text>();
  text->SetFont(f.GetEngine().Assets().Load<vd::Font>(vd::kBoldFontPath));
  ASSERT_FALSE(text->GetFont()->IsPlaceholder()) << "the bold face is copied into the generated content";
  text->SetText("PLAY");
  text->SetFontSize(64);
  text->SetAlignment(vd::TextAnchor::MiddleCenter);

  auto plain = Layers(*text);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_FLOAT_EQ(plain[0].edge, 0.5f);
  EXPECT_EQ(plain[0].quads, 4u);

  text->SetOutline({0, 0, 0.2f, 1}, 6.4f);  // a tenth of an em
  text->SetShadow({0, 0, 0, 0.5f}, {0, -6}, 2);
  auto fx = Layers(*text);
  ASSERT_EQ(fx.size(), 3u);
  float outlineEdge = 0.5f - 0.1f * vd::Font::kDistancePerEm;
  EXPECT_NEAR(fx[0].edge, outlineEdge, 1e-4f) << "shadow of the outlined letters";
  EXPECT_GT(fx[0].softness, 0);
  EXPECT_NEAR(fx[0].firstQuadMin.y, plain[0].firstQuadMin.y - 6, 1e-3f) << "moved by the offset";
  EXPECT_EQ(fx[0].color, vd::PackColor({0, 0, 0, 0.5f}));
  EXPECT_NEAR(fx[1].edge, outlineEdge, 1e-4f);
  EXPECT_FLOAT_EQ(fx[1].softness, 0);
  EXPECT_EQ(fx[1].firstQuadMin, plain[0].firstQuadMin);
  EXPECT_EQ(fx[1].color, vd::PackColor({0, 0, 0.2f, 1}));
  EXPECT_FLOAT_EQ(fx[2].edge, 0.5f);
  EXPECT_EQ(fx[2].color, vd::PackColor(text->GetColor()));
  for (const Layer& l : fx) EXPECT_EQ(l.quads, 4u);

  // An outline wider than the distance field can draw is held at the widest it can.
  text->SetOutline({0, 0, 0, 1}, 40);
  text->SetShadow({0, 0, 0, 0}, {0, 0});
  auto wide = Layers(*text);
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_NEAR(wide[0].edge, 0.5f - vd::Font::kMaxOutlineEm * vd::Font::kDistancePerEm, 1e-4f);
  EXPECT_GT(wide[0].edge, 0.0f);
}

// The layers reach the screen as commands of their own edges, in order, and fade with the
// text.
TEST(TextEffects, LayersBecomeCommandsThatFadeWithTheText) {
  fixtures::EngineFixture f;
  f.WriteScene("Label", R"({"objects": [
    {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
      {"id": "label", "transform": {"type": "RectTransform", "sizeDelta": [600, 120]},
       "components": [{"type": "UIGroup", "alpha": 0.5},
                      {"type": "Text", "text": "12,500", "font": "fonts/DejaVuSans-Bold.ttf", "fontSize": 64,
                       "outlineColor": [0, 0, 0, 1], "outlineWidth": 5,
                       "shadowColor": [0, 0, 0, 0.4], "shadowOffset": [0, -6], "shadowSoftness": 2}]}]}]})");
  ASSERT_NE(f.LoadScene("Label"), nullptr);
  f.Frames(1);
  const vd::DrawList& list = f.GetEngine().Module<vd::RenderModule>()->LastFrame().screen;
  std::vector<float> edges;
  for (const vd::DrawCommand& c : list.commands) {
    if (!c.indexCount) continue;
    EXPECT_EQ(c.mode, vd::DrawMode::DistanceField);
    edges.push_back(c.style.edge);
  }
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_LT(edges[0], 0.5f);
  EXPECT_LT(edges[1], 0.5f);
  EXPECT_FLOAT_EQ(edges[2], 0.5f);
  // The first vertex of each layer: the shadow at 0.4 x 0.5, the outline at 0.5, the letters at 0.5.
  std::vector<uint32_t> alphas;
  for (const vd::DrawCommand& c : list.commands) {
    if (c.indexCount) alphas.push_back(list.vertices[list.indices[c.firstIndex]].color >> 24);
  }
  EXPECT_EQ(alphas, (std::vector<uint32_t>{51, 128, 128}));
}

}  // namespace
