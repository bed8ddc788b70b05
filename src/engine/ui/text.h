// Text: a string drawn in its rectangle with the UI font code: size, colour, nine-way
// alignment, wrapping at the rectangle's width, and best fit (the largest size between a
// minimum and a maximum that fits). Texts are not pointer targets unless asked.
//
//   {"type": "Text", "text": "Play", "fontSize": 64, "color": [1, 1, 1, 1],
//    "alignment": "MiddleCenter", "wrap": true, "bestFit": false, "minSize": 10,
//    "maxSize": 60, "lineSpacing": 1, "font": "fonts/DejaVuSans.ttf"}
//
// So that it reads over the 3D scene, a text may have an outline (its width in the text's own
// units, at most about a ninth of the size) and a drop shadow (offset and softness in the same
// units), drawn below the letters:
//
//   {"outlineColor": [0.1, 0.13, 0.25, 1], "outlineWidth": 5,
//    "shadowColor": [0, 0, 0, 0.45], "shadowOffset": [0, -6], "shadowSoftness": 3}
#pragma once

#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "engine/ui/graphic.h"

#include <string>

namespace vd {

class Text : public Graphic {
  VD_TYPE(Text, Graphic)
 public:
  static void Describe(TypeBuilder<Text>& t);
  Text() { _raycastTarget = false; }

  const std::string& GetText() const { return _text; }
  void SetText(std::string text);
  Font* GetFont() const;  // the default font when none is set
  void SetFont(Font* f);
  float FontSize() const { return _fontSize; }
  void SetFontSize(float s);
  TextAnchor Alignment() const { return _alignment; }
  void SetAlignment(TextAnchor a);
  bool Wrap() const { return _wrap; }
  void SetWrap(bool w);
  bool BestFit() const { return _bestFit; }
  void SetBestFit(bool b, float minSize, float maxSize);

  Color OutlineColor() const { return _outlineColor; }
  float OutlineWidth() const { return _outlineWidth; }
  void SetOutline(Color color, float width);
  Color ShadowColor() const { return _shadowColor; }
  Vec2 ShadowOffset() const { return _shadowOffset; }
  float ShadowSoftness() const { return _shadowSoftness; }
  void SetShadow(Color color, Vec2 offset, float softness = 0);

  // The layout in the rectangle's local space, made again when text, settings or size changed.
  const TextLayout& Layout();

  void Build(UiGeometry& out, Color color) override;

 protected:
  void OnConfiguredValueChanged() override { _dirty = true; }

 private:
  std::string _text;
  Ref<Font> _font;
  float _fontSize = 36;
  TextAnchor _alignment = TextAnchor::UpperLeft;
  bool _wrap = true;
  bool _bestFit = false;
  float _minSize = 10, _maxSize = 60;
  float _lineSpacing = 1;
  Color _outlineColor{0, 0, 0, 1};
  float _outlineWidth = 0;
  Color _shadowColor{0, 0, 0, 0};
  Vec2 _shadowOffset{0};
  float _shadowSoftness = 0;
  TextLayout _layout;
  bool _dirty = true;
  Rect _laidOutIn{};
};

}  // namespace vd
