/*
 * Turns UTF-8 text into positioned glyph quads and line records. LayoutText decodes the text,
 * settles the size (trying sizes with Fits when best fit is on), breaks it into lines, then moves
 * a pen along each line from the top down. Breaking and measuring work in em and are scaled by the
 * size afterwards. Measuring and placing must add advances and kerning the same way, or wrapping
 * and alignment would not match the drawn text.
 */
#include "engine/render/text_layout.h"

#include "engine/render/font.h"

namespace vd {

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    int len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      len = 4;
      cp = c & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text becomes one U+FFFD and ends the decoding.
    if (i + static_cast<size_t>(len) > s.size()) {
      out.push_back(0xFFFD);
      break;
    }
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc >> 6) != 0x2) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so a valid character right after a broken sequence is still
      // read.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

namespace {

struct LineRange {
  size_t begin, end;  // [begin, end) of the text
  float width;        // advance width without trailing spaces, in em
};

float Advance(Font& font, const std::u32string& t, size_t i, size_t begin) {
  float a = font.GetGlyph(t[i], false).advance;
  // The first character of a line takes no kerning, since the one before it sits on another line.
  if (i > begin) a += font.Kerning(t[i - 1], t[i]);
  return a;
}

// Trailing spaces and tabs are not counted, so they do not shift centred or right-aligned lines.
float MeasureEm(Font& font, const std::u32string& t, size_t begin, size_t end) {
  while (end > begin && (t[end - 1] == U' ' || t[end - 1] == U'\t')) --end;
  float w = 0;
  for (size_t i = begin; i < end; ++i) w += Advance(font, t, i, begin);
  return w;
}

// Lines at a given em width limit (<= 0 or no wrap: only newlines break).
std::vector<LineRange> BreakLines(Font& font, const std::u32string& t, bool wrap, float maxWidthEm) {
  std::vector<LineRange> lines;
  size_t start = 0;
  while (true) {
    size_t nl = t.find(U'\n', start);
    size_t pEnd = nl == std::u32string::npos ? t.size() : nl;
    if (!wrap || maxWidthEm <= 0) {
      lines.push_back({start, pEnd, MeasureEm(font, t, start, pEnd)});
    } else {
      size_t lineBegin = start;
      size_t lastSpace = std::u32string::npos;
      float w = 0;
      size_t i = start;
      while (i < pEnd) {
        if (t[i] == U' ') lastSpace = i;
        float a = Advance(font, t, i, lineBegin);
        // A space may hang past the limit, and a line takes at least one character, so even a
        // limit narrower than a glyph moves forward.
        bool overflow = w + a > maxWidthEm + 1e-4f && t[i] != U' ' && i > lineBegin;
        if (overflow) {
          // Breaks at the last space, or inside the word when the line has none. With room for
          // four equal characters, "ab cd" overflows at d, is cut at the space, and scanning
          // resumes from c.
          size_t cut = lastSpace != std::u32string::npos && lastSpace > lineBegin ? lastSpace : i;
          lines.push_back({lineBegin, cut, MeasureEm(font, t, lineBegin, cut)});
          lineBegin = cut;
          while (lineBegin < pEnd && t[lineBegin] == U' ') ++lineBegin;
          lastSpace = std::u32string::npos;
          w = 0;
          i = lineBegin;
          continue;
        }
        w += a;
        ++i;
      }
      lines.push_back({lineBegin, pEnd, MeasureEm(font, t, lineBegin, pEnd)});
    }
    if (nl == std::u32string::npos) break;
    // A newline at the very end starts one more, empty line: "a\n" gives two.
    start = nl + 1;
  }
  return lines;
}

float BlockHeightEm(Font& font, size_t lineCount, float lineSpacing) {
  if (lineCount == 0) return 0;
  // Ascent 0.9, descent -0.2 and line height 1.2 make three lines at spacing 1 2 * 1.2 + 1.1 = 3.5
  // em high.
  return static_cast<float>(lineCount - 1) * font.LineHeight() * lineSpacing + (font.Ascent() - font.Descent());
}

bool Fits(Font& font, const std::u32string& t, const TextSettings& s, float size) {
  if (size <= 0) return true;
  auto lines = BreakLines(font, t, s.wrap, s.rectSize.x / size);
  if (BlockHeightEm(font, lines.size(), s.lineSpacing) * size > s.rectSize.y + 1e-3f) return false;
  // Wrapped lines are checked too, because a single glyph can be wider than the limit.
  for (auto& l : lines) {
    if (l.width * size > s.rectSize.x + 1e-3f) return false;
  }
  return true;
}

}  // namespace

void LayoutText(std::string_view utf8, const TextSettings& s, TextLayout& out, bool bake) {
  out.quads.clear();
  out.lines.clear();
  Font* fontPtr = s.font ? s.font : Font::Default();
  Font& font = *fontPtr;
  out.font = fontPtr;
  std::u32string t = DecodeUtf8(utf8);

  float size = s.size;
  if (s.bestFit) {
    // The largest whole size in [minSize, maxSize] that fits; the minimum when none does.
    int lo = static_cast<int>(std::ceil(std::max(1.0f, s.minSize)));
    int hi = static_cast<int>(std::floor(std::max(s.minSize, s.maxSize)));
    int best = lo;
    // The halving search relies on smaller sizes fitting whenever a larger one does. From 10 to 40
    // with 22 the largest that fits, it tries 25, 17, 21, 23 and 22.
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      if (Fits(font, t, s, static_cast<float>(mid))) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = static_cast<float>(best);
  }
  out.size = size;
  // Leaves before the division by size below, with no lines or quads and empty bounds at the
  // rectangle's lower left.
  if (size <= 0) {
    out.boundsMin = out.boundsMax = s.rectMin;
    return;
  }

  auto ranges = BreakLines(font, t, s.wrap, s.rectSize.x / size);
  float lineStep = font.LineHeight() * s.lineSpacing * size;
  float blockH = BlockHeightEm(font, ranges.size(), s.lineSpacing) * size;
  int a = static_cast<int>(s.alignment);
  int row = a / 3, col = a % 3;  // row 0 upper, 1 middle, 2 lower; col 0 left, 1 centre, 2 right
  float top = s.rectMin.y + s.rectSize.y;
  // y grows upward. A block 40 high in a rectangle from 0 to 100 gets its top at 70, leaving 30
  // above and below; a taller block overflows both sides equally.
  if (row == 1) top = s.rectMin.y + (s.rectSize.y + blockH) * 0.5f;
  if (row == 2) top = s.rectMin.y + blockH;
  float baseline = top - font.Ascent() * size;

  float minX = 1e30f, maxX = -1e30f;
  for (auto& r : ranges) {
    TextLine line;
    line.width = r.width * size;
    line.baseline = baseline;
    line.x = s.rectMin.x;
    if (col == 1) line.x = s.rectMin.x + (s.rectSize.x - line.width) * 0.5f;
    if (col == 2) line.x = s.rectMin.x + s.rectSize.x - line.width;
    line.firstQuad = static_cast<int>(out.quads.size());
    float pen = line.x;
    for (size_t i = r.begin; i < r.end; ++i) {
      if (i > r.begin) pen += font.Kerning(t[i - 1], t[i]) * size;
      const Font::Glyph& g = font.GetGlyph(t[i], bake);
      // A glyph that yields no quad still moves the pen by its advance, so the rest of the line
      // keeps its place.
      if (g.drawn && (!bake || g.baked)) {
        out.quads.push_back({{pen + g.min.x * size, baseline + g.min.y * size},
                             {pen + g.max.x * size, baseline + g.max.y * size},
                             g.uvMin,
                             g.uvMax});
      }
      pen += g.advance * size;
    }
    line.quadCount = static_cast<int>(out.quads.size()) - line.firstQuad;
    // The bounds follow advance widths rather than quads, so a glyph's shape may reach slightly
    // past them.
    minX = std::min(minX, line.x);
    maxX = std::max(maxX, line.x + line.width);
    out.lines.push_back(line);
    baseline -= lineStep;
  }
  if (out.lines.empty()) minX = maxX = s.rectMin.x;
  out.boundsMin = {minX, top - blockH};
  out.boundsMax = {maxX, top};
}

}  // namespace vd
