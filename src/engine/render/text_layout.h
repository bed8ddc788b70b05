// Text layout shared by the UI text and the world-space text label: lines (by newline and,
// when wrapping, by word at the rectangle's width), nine-way alignment inside a rectangle,
// best fit (the largest size in a range that fits), and glyph quads in the rectangle's own
// space (y up). Sizes are in the caller's units: one em of the font is `size` units tall.
#pragma once

#include "engine/core/math.h"
#include "engine/object/type_info.h"

#include <string>
#include <string_view>
#include <vector>

namespace vd {

class Font;

VD_ENUM(TextAnchor, int, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
        LowerCenter, LowerRight)

struct TextSettings {
  Font* font = nullptr;  // null: the default font
  float size = 32;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = false;
  float lineSpacing = 1;
  bool bestFit = false;
  float minSize = 10, maxSize = 40;
  // The rectangle to lay out in: lower left corner and size.
  Vec2 rectMin{0};
  Vec2 rectSize{0};
};

struct GlyphQuad {
  Vec2 min, max;
  Vec2 uvMin, uvMax;
};

struct TextLine {
  float x = 0;         // left end of the line's advance box
  float baseline = 0;  // y of the baseline
  float width = 0;     // advance width
  int firstQuad = 0, quadCount = 0;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  std::vector<TextLine> lines;
  float size = 0;                   // the size used (best fit may shrink it)
  Vec2 boundsMin{0}, boundsMax{0};  // advance box of all lines: widest line by the block height
  Font* font = nullptr;             // the font used
};

// Lays the text out; with `bake` the glyphs' distance fields are made ready for drawing.
void LayoutText(std::string_view utf8, const TextSettings& settings, TextLayout& out, bool bake = true);

// Decodes UTF-8; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace vd
