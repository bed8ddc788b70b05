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

const TextLayout& Text::Layout() {
  RectTransform* rt = GetRectTransform();
  Rect r = rt ? rt->LocalRect() : Rect{};
  Font* font = GetFont();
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
  if (placeholder) color = {1, 0, 1, color.a};
  uint32_t c = PackColor(color);
  for (const GlyphQuad& q : layout.quads) out.Quad(q.min, q.max, q.uvMin, q.uvMax, c);
}

}  // namespace vd
