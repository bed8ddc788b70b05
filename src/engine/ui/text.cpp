/*
 * Turns a string and its settings into glyph quads in up to three layers: shadow, outline and
 * letters. Setters that affect glyph placement raise a dirty flag, and Layout remakes its cached
 * result when next asked. Build takes that layout and picks the draw mode, so outline and shadow
 * can change without a new layout.
 */
#include "engine/ui/text.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/ui/rect_transform.h"

namespace vd {

void Text::Describe(TypeBuilder<Text>& t) {
  t.Field("text", &Text::_text);
  t.Field("font", &Text::_font);
  t.Field("fontSize", &Text::_fontSize);
  t.Field("alignment", &Text::_alignment);
  t.Field("wrap", &Text::_wrap);
  t.Field("bestFit", &Text::_bestFit);
  t.Field("minSize", &Text::_minSize);
  t.Field("maxSize", &Text::_maxSize);
  t.Field("lineSpacing", &Text::_lineSpacing);
  t.Field("outlineColor", &Text::_outlineColor);
  t.Field("outlineWidth", &Text::_outlineWidth);
  t.Field("shadowColor", &Text::_shadowColor);
  t.Field("shadowOffset", &Text::_shadowOffset);
  t.Field("shadowSoftness", &Text::_shadowSoftness);
}

VD_REGISTER(Text)

void Text::SetText(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  _dirty = true;
}

Font* Text::GetFont() const {
  Font* f = _font.Get();
  return f ? f : Font::Default();
}

void Text::SetFont(Font* f) {
  _font = Ref<Font>(f);
  _dirty = true;
}

void Text::SetFontSize(float s) {
  _fontSize = s;
  _dirty = true;
}

void Text::SetAlignment(TextAnchor a) {
  _alignment = a;
  _dirty = true;
}

void Text::SetWrap(bool w) {
  _wrap = w;
  _dirty = true;
}

void Text::SetBestFit(bool b, float minSize, float maxSize) {
  _bestFit = b;
  _minSize = minSize;
  _maxSize = maxSize;
  _dirty = true;
}

void Text::SetOutline(Color color, float width) {
  _outlineColor = color;
  _outlineWidth = width;
}

void Text::SetShadow(Color color, Vec2 offset, float softness) {
  _shadowColor = color;
  _shadowOffset = offset;
  _shadowSoftness = softness;
}

const TextLayout& Text::Layout() {
  RectTransform* rt = GetRectTransform();
  Rect r = rt ? rt->LocalRect() : Rect{};
  Font* font = GetFont();
  // The rectangle and font are compared because either can change without a setter of this class
  // running.
  if (_dirty || !(r == _laidOutIn) || _layout.font != font) {
    TextSettings s;
    s.font = font;
    s.size = _fontSize;
    s.alignment = _alignment;
    s.wrap = _wrap;
    s.lineSpacing = _lineSpacing;
    s.bestFit = _bestFit;
    s.minSize = _minSize;
    s.maxSize = _maxSize;
    s.rectMin = {r.x, r.y};
    s.rectSize = {r.width, r.height};
    LayoutText(_text, s, _layout);
    _laidOutIn = r;
    _dirty = false;
  }
  return _layout;
}

void Text::Build(UiGeometry& out, Color color) {
  const TextLayout& layout = Layout();
  Font* font = layout.font;
  bool placeholder = !font || font->IsPlaceholder();
  out.texture = placeholder ? Texture::White() : font->Atlas();
  out.mode = placeholder ? DrawMode::Texture : DrawMode::DistanceField;
  // Without a usable font the glyph boxes show as plain magenta, with no outline or shadow.
  if (placeholder) color = {1, 0, 1, color.a};
  uint32_t c = PackColor(color);
  // A size of zero or less also leaves here, as the outline width is divided by it below.
  if (placeholder || layout.size <= 0) {
    for (const GlyphQuad& q : layout.quads) out.Quad(q.min, q.max, q.uvMin, q.uvMax, c);
    return;
  }
  // Outline and shadow fade with the text (its tint and its groups' alpha).
  float fade = _color.a > 0 ? color.a / _color.a : 0.0f;
  // Division by the laid-out size, which best fit may have changed, turns units into ems: width 5
  // at size 64 is about 0.078.
  float outlineEm = std::clamp(_outlineWidth / layout.size, 0.0f, Font::kMaxOutlineEm);
  // Distance values fall outwards from 0.5 at the letter's edge, so a lower threshold draws a
  // wider shape.
  float outerEdge = 0.5f - outlineEm * Font::kDistancePerEm;
  auto layer = [&](Color col, Vec2 offset, float edge, float softness) {
    out.BeginPart(edge, softness);
    uint32_t packed = PackColor({col.r, col.g, col.b, col.a * fade});
    for (const GlyphQuad& q : layout.quads) out.Quad(q.min + offset, q.max + offset, q.uvMin, q.uvMax, packed);
  };
  if (_shadowColor.a > 0 && (_shadowOffset != Vec2(0) || _shadowSoftness > 0)) {
    float soft = std::max(0.0f, _shadowSoftness) / layout.size * Font::kDistancePerEm;
    // The softness spreads both ways from the edge; keep its inner side on the letters.
    layer(_shadowColor, _shadowOffset, std::max(outerEdge, soft + 0.02f), soft);
  }
  // Parts are added from back to front, so the outline covers the shadow and the letters cover
  // both.
  if (outlineEm > 0 && _outlineColor.a > 0) layer(_outlineColor, Vec2(0), outerEdge, 0);
  out.BeginPart(0.5f);
  for (const GlyphQuad& q : layout.quads) out.Quad(q.min, q.max, q.uvMin, q.uvMax, c);
}

}  // namespace vd
