// Text: a string drawn in its rectangle with the UI font code: size, colour, nine-way
// alignment, wrapping at the rectangle's width, and best fit (the largest size between a
// minimum and a maximum that fits). Texts are not pointer targets unless asked.
//
//   {"type": "Text", "text": "Play", "fontSize": 64, "color": [1, 1, 1, 1],
//    "alignment": "MiddleCenter", "wrap": true, "bestFit": false, "minSize": 10,
//    "maxSize": 60, "lineSpacing": 1, "font": "fonts/DejaVuSans.ttf"}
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
  TextLayout _layout;
  bool _dirty = true;
  Rect _laidOutIn{};
};

}  // namespace vd
