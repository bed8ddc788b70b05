// Font: a TrueType font (stb_truetype) with metrics in em units and a glyph atlas of signed
// distance fields, filled on demand, so that one atlas draws crisp text at any size. The UI
// text and the world-space text label share it. The default font is DejaVu Sans, copied into
// the build's generated content ("fonts/DejaVuSans.ttf") at configure time. A missing font
// warns, naming it, and draws with the placeholder: magenta boxes.
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/serial/codec.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vd {

inline constexpr const char* kDefaultFontPath = "fonts/DejaVuSans.ttf";
// The face of everything a player reads, copied beside the regular one.
inline constexpr const char* kBoldFontPath = "fonts/DejaVuSans-Bold.ttf";

class Font : public Asset {
 public:
  struct Glyph {
    float advance = 0;    // em
    Vec2 min{0}, max{0};  // box of the drawn quad relative to the pen on the baseline, em, y up
    Vec2 uvMin{0}, uvMax{0};
    bool drawn = false;  // has a quad (not a space)
    bool baked = false;  // its distance field is in the atlas
  };

  Font();
  ~Font() override;

  // Parses a TrueType file; null with `error` when it is not one.
  static std::shared_ptr<Font> FromFile(const std::filesystem::path& file, std::string& error);
  // The default font of the current engine's content, or the placeholder (warned once).
  static Font* Default();
  // Boxes for every character; drawn magenta.
  static Font* Placeholder();

  bool IsPlaceholder() const { return _placeholder; }

  // Metrics for a size of one em: ascent above the baseline (positive), descent (negative).
  float Ascent() const { return _ascent; }
  float Descent() const { return _descent; }
  float LineGap() const { return _lineGap; }
  float LineHeight() const { return _ascent - _descent + _lineGap; }

  // The glyph of a code point; `bake` also puts its distance field into the atlas.
  const Glyph& GetGlyph(char32_t codepoint, bool bake);
  float Kerning(char32_t left, char32_t right) const;

  // One-channel distance-field atlas (the placeholder font draws with the white texture).
  Texture* Atlas();
  bool IsDistanceField() const { return !_placeholder; }
  // Size of one em in atlas pixels when glyphs are baked.
  static constexpr float kBakeSize = 48.0f;
  // Pixels of distance field around each baked glyph: the widest outline or glow it can draw.
  static constexpr int kSpreadPixels = 10;
  // Change of the stored distance (0..1, 0.5 on the outline) per em away from the outline:
  // an outline w em wide draws at edge 0.5 - w * kDistancePerEm.
  static constexpr float kDistancePerEm = (128.0f / kSpreadPixels) * kBakeSize / 255.0f;
  static constexpr float kMaxOutlineEm = 0.14f;

 private:
  struct Impl;
  bool Bake(char32_t codepoint, Glyph& g);

  std::unique_ptr<Impl> _impl;
  std::unordered_map<char32_t, Glyph> _glyphs;
  float _ascent = 0.8f, _descent = -0.2f, _lineGap = 0.0f;
  bool _placeholder = false;
  std::shared_ptr<Texture> _atlas;
  int _cursorX = 1, _cursorY = 1, _rowHeight = 0;
  bool _atlasFullWarned = false;
};

template <>
struct Codec<Ref<Font>> {
  static void Read(Ref<Font>& ref, const Json& j, LoadContext& ctx);
  static Json Write(const Ref<Font>& ref, SaveContext& ctx);
};

}  // namespace vd
