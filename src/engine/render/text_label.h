// TextLabel: text drawn in the world on its object's x-y plane (seen from -z), laid out in a
// rectangle of `size` world units centred on the object, with the UI's font code.
//
//   {"type": "TextLabel", "text": "Player", "fontSize": 0.4, "size": [3, 0.6],
//    "alignment": "MiddleCenter", "color": [1, 1, 1, 1], "font": "fonts/DejaVuSans.ttf"}
#pragma once

#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"

#include <string>

namespace vd {

class TextLabel : public Renderer {
  VD_TYPE(TextLabel, Renderer)
 public:
  static void Describe(TypeBuilder<TextLabel>& t);
  TextLabel() : Renderer(RendererKind::Text) {}

  const std::string& Text() const { return _text; }
  void SetText(std::string text);
  Font* GetFont() const;  // the default font when none is set
  void SetFont(Font* f);
  float FontSize() const { return _fontSize; }
  void SetFontSize(float s);
  Color GetColor() const { return _color; }
  void SetColor(Color c) { _color = c; }
  TextAnchor Alignment() const { return _alignment; }
  void SetAlignment(TextAnchor a);
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int o) { _sortingOrder = o; }

  // The layout in the object's local space (laid out again when something changed).
  const TextLayout& Layout();
  bool WorldBounds(Vec3& center, float& radius) const override;

 protected:
  void OnConfiguredValueChanged() override { _dirty = true; }

 private:
  std::string _text;
  Ref<Font> _font;
  float _fontSize = 0.5f;
  Vec2 _size{4, 1};
  TextAnchor _alignment = TextAnchor::MiddleCenter;
  bool _wrap = false;
  Color _color = Color::White();
  int _sortingOrder = 0;
  TextLayout _layout;
  bool _dirty = true;
};

}  // namespace vd
