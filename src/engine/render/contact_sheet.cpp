/*
 * Lays pictures out in a grid, scales each to the tile width, captions it and writes the whole as
 * one PNG. WriteContactSheet first fixes the row heights and sheet size, then composes on a Canvas
 * and hands the result to WritePng. Input and output rows run bottom-up while the canvas, the
 * resizer and the glyph bitmaps run top-down, so rows are flipped once on the way in and once on
 * the way out.
 */
#include "engine/render/contact_sheet.h"

#include "engine/render/texture.h"

#include <stb_image_resize.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vd {
namespace {

// Top-down RGBA image for composing.
struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  // The colour is 0xRRGGBB: 0x1B2236 fills with 27, 34, 54. The size_t cast comes first so that
  // the byte count is not computed in int.
  Canvas(int width, int height, uint32_t rgb) : w(width), h(height), px(static_cast<size_t>(width) * height * 4) {
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = static_cast<uint8_t>(rgb >> 16);
      px[i + 1] = static_cast<uint8_t>(rgb >> 8);
      px[i + 2] = static_cast<uint8_t>(rgb);
      px[i + 3] = 255;
    }
  }
  // Pixels outside the canvas are skipped, so callers need not clip to it. Each channel moves
  // towards the new colour by a: 27 towards 255 at 0.5 gives 141. Alpha is left at 255, which
  // keeps the sheet opaque.
  void Blend(int x, int y, uint8_t r, uint8_t g, uint8_t b, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = static_cast<uint8_t>(p[0] + (r - p[0]) * a);
    p[1] = static_cast<uint8_t>(p[1] + (g - p[1]) * a);
    p[2] = static_cast<uint8_t>(p[2] + (b - p[2]) * a);
  }
};

// One line of text, centred in a box, clipped to it.
void DrawCaption(Canvas& c, const stbtt_fontinfo& font, const std::string& text, int x, int y, int w, int h) {
  // A caption box 40 high gets text 24.8 pixels high, which leaves a margin above and below.
  float px = static_cast<float>(h) * 0.62f;
  float scale = stbtt_ScaleForPixelHeight(&font, px);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  // Measures the line with the same advances and kerning as the drawing loop below; if the two
  // differ, the text is no longer centred.
  float width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&font, static_cast<unsigned char>(text[i]), &adv, &lsb);
    width += static_cast<float>(adv) * scale;
    if (i + 1 < text.size()) {
      width += static_cast<float>(stbtt_GetCodepointKernAdvance(&font, static_cast<unsigned char>(text[i]),
                                                                static_cast<unsigned char>(text[i + 1]))) *
               scale;
    }
  }
  // Text 100 wide in a box of 270 starts 85 in. Text wider than the box starts at its left edge
  // and loses its end to the clip test.
  float pen = static_cast<float>(x) + std::max(0.0f, (static_cast<float>(w) - width) * 0.5f);
  // The font's descent is negative, so ascent + descent is the offset that puts the middle of the
  // line, not its baseline, at the middle of the box.
  int baseline = y + (h + static_cast<int>(static_cast<float>(ascent + descent) * scale)) / 2;
  for (size_t i = 0; i < text.size(); ++i) {
    int cp = static_cast<unsigned char>(text[i]);
    int bw = 0, bh = 0, xo = 0, yo = 0;
    unsigned char* bitmap = stbtt_GetCodepointBitmap(&font, 0, scale, cp, &bw, &bh, &xo, &yo);
    // Only the glyph's position is cut to whole pixels; the pen keeps its fraction, so rounding
    // does not add up along the line.
    int gx = static_cast<int>(pen) + xo, gy = baseline + yo;
    for (int j = 0; j < bh; ++j) {
      for (int k = 0; k < bw; ++k) {
        int tx = gx + k, ty = gy + j;
        if (tx < x || tx >= x + w || ty < y || ty >= y + h) continue;
        c.Blend(tx, ty, 255, 255, 255, bitmap[j * bw + k] / 255.0f);
      }
    }
    stbtt_FreeBitmap(bitmap, nullptr);
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&font, cp, &adv, &lsb);
    pen += static_cast<float>(adv) * scale;
    if (i + 1 < text.size()) {
      pen +=
          static_cast<float>(stbtt_GetCodepointKernAdvance(&font, cp, static_cast<unsigned char>(text[i + 1]))) * scale;
    }
  }
}

}  // namespace

bool WriteContactSheet(const std::vector<SheetTile>& tiles, const SheetOptions& o, const std::filesystem::path& file,
                       std::string& error) {
  if (tiles.empty()) {
    error = "no pictures for the contact sheet";
    return false;
  }
  // Three tiles with four columns asked for make three columns, so no empty column widens the
  // sheet. Rows round up: nine tiles in four columns take (9 + 3) / 4 = 3.
  int columns = std::max(1, std::min(o.columns, static_cast<int>(tiles.size())));
  int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
  int tileW = std::max(16, o.tileWidth);
  // Rows as tall as their tallest picture.
  std::vector<int> rowH(static_cast<size_t>(rows), 0);
  for (size_t i = 0; i < tiles.size(); ++i) {
    const SheetTile& t = tiles[i];
    // A 1080 x 1920 picture at tile width 270 becomes 480 high. The drawing loop uses the same
    // integer formula, so a picture never reaches into its caption.
    int h = t.width > 0 ? t.height * tileW / t.width : 0;
    int& r = rowH[i / static_cast<size_t>(columns)];
    r = std::max(r, h);
  }
  int width = o.gap + columns * (tileW + o.gap);
  int height = o.gap;
  for (int h : rowH) height += h + o.captionHeight + o.gap;

  // The font info points into these bytes, so they must stay alive and unchanged until the last
  // caption is drawn.
  std::vector<uint8_t> fontBytes;
  stbtt_fontinfo font{};
  bool hasFont = false;
  if (!o.font.empty()) {
    std::ifstream in(o.font, std::ios::binary);
    fontBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An unreadable or very short file stops at the size test, before the parser reads its header;
    // the sheet is then written without captions.
    hasFont = fontBytes.size() > 12 &&
              stbtt_InitFont(&font, fontBytes.data(), stbtt_GetFontOffsetForIndex(fontBytes.data(), 0));
  }

  Canvas sheet(width, height, 0x1B2236);
  int y = o.gap;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      size_t i = static_cast<size_t>(r * columns + c);
      if (i >= tiles.size()) break;
      const SheetTile& t = tiles[i];
      int x = o.gap + c * (tileW + o.gap);
      // A tile with no size or too few pixels leaves its picture area as background but still gets
      // its caption.
      if (t.width > 0 && t.height > 0 && t.rgba.size() >= static_cast<size_t>(t.width) * t.height * 4) {
        int th = t.height * tileW / t.width;
        // The tile top-down, then scaled down with a proper filter.
        std::vector<uint8_t> top(t.rgba.size());
        size_t row = static_cast<size_t>(t.width) * 4;
        for (int j = 0; j < t.height; ++j) {
          std::copy_n(&t.rgba[static_cast<size_t>(t.height - 1 - j) * row], row, &top[static_cast<size_t>(j) * row]);
        }
        std::vector<uint8_t> small(static_cast<size_t>(tileW) * th * 4);
        stbir_resize_uint8(top.data(), t.width, t.height, 0, small.data(), tileW, th, 0, 4);
        for (int j = 0; j < th; ++j) {
          for (int k = 0; k < tileW; ++k) {
            const uint8_t* s = &small[(static_cast<size_t>(j) * tileW + k) * 4];
            // Alpha 1 copies the colour as it is; the picture's own alpha is ignored.
            sheet.Blend(x + k, y + j, s[0], s[1], s[2], 1.0f);
          }
        }
      }
      // Placed below the tallest picture of the row, so the captions of a row line up.
      if (hasFont) DrawCaption(sheet, font, t.caption, x, y + rowH[static_cast<size_t>(r)], tileW, o.captionHeight);
    }
    y += rowH[static_cast<size_t>(r)] + o.captionHeight + o.gap;
  }
  // Back to bottom-up rows for the PNG writer.
  std::vector<uint8_t> up(sheet.px.size());
  size_t row = static_cast<size_t>(width) * 4;
  for (int j = 0; j < height; ++j)
    std::copy_n(&sheet.px[static_cast<size_t>(height - 1 - j) * row], row, &up[static_cast<size_t>(j) * row]);
  return WritePng(file, width, height, up, error);
}

}  // namespace vd
