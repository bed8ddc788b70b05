/*
 * Lays out a label's text on demand and keeps the result until an input changes. The setters here
 * only mark it dirty, and Layout rebuilds it in local space when next asked. WorldBounds estimates
 * from the fields and the transform, so it needs no layout.
 */
#include "engine/render/text_label.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"

namespace vd {

void TextLabel::Describe(TypeBuilder<TextLabel>& t) {
  t.Field("text", &TextLabel::_text);
  t.Field("font", &TextLabel::_font);
  t.Field("fontSize", &TextLabel::_fontSize);
  t.Field("size", &TextLabel::_size);
  t.Field("alignment", &TextLabel::_alignment);
  t.Field("wrap", &TextLabel::_wrap);
  t.Field("color", &TextLabel::_color);
  t.Field("sortingOrder", &TextLabel::_sortingOrder);
}

VD_REGISTER(TextLabel)

void TextLabel::SetText(std::string text) {
  // Setting the same text every frame keeps the existing layout.
  if (text == _text) return;
  _text = std::move(text);
  _dirty = true;
}

Font* TextLabel::GetFont() const {
  Font* f = _font.Get();
  return f ? f : Font::Default();
}

void TextLabel::SetFont(Font* f) {
  _font = Ref<Font>(f);
  _dirty = true;
}

void TextLabel::SetFontSize(float s) {
  _fontSize = s;
  _dirty = true;
}

void TextLabel::SetAlignment(TextAnchor a) {
  _alignment = a;
  _dirty = true;
}

const TextLayout& TextLabel::Layout() {
  // Fields set by a scene load bypass the setters, so a first layout is always made.
  if (_dirty || _layout.font != GetFont()) {
    TextSettings s;
    s.font = GetFont();
    s.size = _fontSize;
    s.alignment = _alignment;
    s.wrap = _wrap;
    // Centres the rectangle on the object's origin: size (4, 1) starts at (-2, -0.5).
    s.rectMin = -_size * 0.5f;
    s.rectSize = _size;
    LayoutText(_text, s, _layout);
    _dirty = false;
  }
  return _layout;
}

bool TextLabel::WorldBounds(Vec3& center, float& radius) const {
  if (_text.empty()) return false;
  const Mat4& m = GetTransform().LocalToWorld();
  center = Vec3(m[3]);
  // Columns 0 and 1 are the object's scaled x and y axes; the longer one scales the radius, and z
  // does not matter to flat text.
  float s2 = std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1]))});
  // The text may overflow its rectangle; allow for a line beyond it on each side.
  radius = (glm::length(_size) * 0.5f + _fontSize * 2.0f) * std::sqrt(s2);
  return true;
}

}  // namespace vd
