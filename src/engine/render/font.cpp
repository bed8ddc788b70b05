/*
 * Loads TrueType files, measures glyphs in em units and bakes their distance fields into an atlas
 * the first time they are to be drawn. LoadCached serves both the default font and the .ttf asset
 * loader, so they share one Font and one atlas per path. GetGlyph stores metrics on first request
 * and calls Bake only when asked, which lets text be measured without filling the atlas. When a
 * font is missing, the placeholder stands in for it; it has no font data, so methods test for it
 * before touching _impl.
 */
#include "engine/render/font.h"

#include "engine/core/context.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <map>

namespace vd {
namespace {
constexpr int kAtlasSize = 1024;
constexpr int kPadding = Font::kSpreadPixels;

// Holds its fonts until the process ends, which keeps the raw pointers that Font::Default
// remembers valid.
std::map<std::filesystem::path, std::shared_ptr<Font>>& FileCache() {
  static std::map<std::filesystem::path, std::shared_ptr<Font>> cache;
  return cache;
}

// Fonts are read-only data shared by every engine in the process, so each file loads once.
std::shared_ptr<Font> LoadCached(const std::filesystem::path& file, std::string& error) {
  auto& cache = FileCache();
  if (auto it = cache.find(file); it != cache.end()) return it->second;
  auto f = Font::FromFile(file, error);
  // Failures are not stored, so a later call tries the file again.
  if (f) cache[file] = f;
  return f;
}
}  // namespace

// The font info points into bytes, so the two live together and bytes must not change after
// stbtt_InitFont. Moving the owning pointer leaves both in place.
struct Font::Impl {
  std::vector<uint8_t> bytes;
  stbtt_fontinfo info{};
  float emScale = 1;  // font units to em
};

Font::Font() = default;
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file shorter than 12 bytes gets offset -1 and is refused before the parser reads its header.
  int offset = impl->bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
    error = "not a TrueType font";
    return nullptr;
  }
  auto font = std::make_shared<Font>();
  // One over the font's units per em: in a font of 2048 units, an ascent of 1900 becomes about
  // 0.93 em.
  impl->emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &gap);
  font->_ascent = static_cast<float>(ascent) * impl->emScale;
  font->_descent = static_cast<float>(descent) * impl->emScale;
  font->_lineGap = static_cast<float>(gap) * impl->emScale;
  font->_impl = std::move(impl);
  font->_atlas = std::make_shared<Texture>(kAtlasSize, kAtlasSize, TextureFormat::R8, std::vector<uint8_t>{});
  font->_atlas->SetName(file.stem().string() + " atlas");
  font->SetName(file.stem().string());
  return font;
}

Font* Font::Placeholder() {
  // Never deleted, so pointers to it stay valid even during shutdown.
  static Font* placeholder = [] {
    auto* f = new Font();
    f->_placeholder = true;
    f->SetName("Missing font");
    return f;
  }();
  return placeholder;
}

Font* Font::Default() {
  if (!HasCurrentContext()) return Placeholder();
  static std::vector<std::filesystem::path> lastDirs;
  static Font* last = nullptr;
  AssetStore& assets = *CurrentContext("Font::Default").assets;
  // The answer is kept while the content directories stay the same, including a failed one, so a
  // missing font warns once and not at every call. A change of directories looks it up again.
  if (last && lastDirs == assets.ContentDirs()) return last;
  // Starts as the text for an unresolved path; LoadCached replaces it when the file is found but
  // cannot be loaded.
  std::string error = assets.NotFoundText();
  std::shared_ptr<Font> f;
  if (auto file = assets.Resolve(kDefaultFontPath)) f = LoadCached(*file, error);
  lastDirs = assets.ContentDirs();
  if (!f) {
    Log::Warning("Default font '{}' is missing ({}); text draws as magenta boxes", kDefaultFontPath, error);
    last = Placeholder();
  } else {
    last = f.get();
  }
  return last;
}

Texture* Font::Atlas() { return _placeholder || !_atlas ? Texture::White() : _atlas.get(); }

// Until a real glyph is baked, its box and texture coordinates are zero, so drawing code must pass
// bake as true. Baking can also clear drawn, so test that after the call. The reference survives
// later insertions, because unordered_map does not move its elements.
const Font::Glyph& Font::GetGlyph(char32_t cp, bool bake) {
  auto it = _glyphs.find(cp);
  if (it == _glyphs.end()) {
    Glyph g;
    if (_placeholder) {
      g.advance = 0.6f;
      g.drawn = cp != U' ' && cp != U'\t';
      g.min = {0.05f, 0.0f};
      g.max = {0.55f, 0.7f};
      // A single point in the middle of the white texture, so the box has one flat colour.
      g.uvMin = g.uvMax = {0.5f, 0.5f};
      g.baked = true;
    } else {
      int adv = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&_impl->info, static_cast<int>(cp), &adv, &lsb);
      g.advance = static_cast<float>(adv) * _impl->emScale;
      int x0, y0, x1, y1;
      int gi = stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(cp));
      g.drawn = !stbtt_IsGlyphEmpty(&_impl->info, gi) && stbtt_GetGlyphBox(&_impl->info, gi, &x0, &y0, &x1, &y1);
    }
    it = _glyphs.emplace(cp, g).first;
  }
  Glyph& g = it->second;
  if (bake && g.drawn && !g.baked) {
    g.baked = true;  // even when the atlas is full: try once
    Bake(cp, g);
  }
  return g;
}

bool Font::Bake(char32_t cp, Glyph& g) {
  float scale = stbtt_ScaleForMappingEmToPixels(&_impl->info, kBakeSize);
  int gi = stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(cp));
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf =
      stbtt_GetGlyphSDF(&_impl->info, scale, gi, kPadding, 128, 128.0f / kPadding, &w, &h, &xoff, &yoff);
  if (!sdf) {
    g.drawn = false;
    return false;
  }
  // Glyphs fill rows from left to right with one pixel between them, so filtering does not pick up
  // a neighbour. At cursor 980 a glyph 50 wide would need 1031 of 1024 pixels and opens a new row
  // above the tallest glyph of the last.
  if (_cursorX + w + 1 > kAtlasSize) {
    _cursorX = 1;
    _cursorY += _rowHeight + 1;
    _rowHeight = 0;
  }
  if (_cursorY + h + 1 > kAtlasSize) {
    if (!_atlasFullWarned) {
      Log::Warning("Font '{}': the glyph atlas is full; further characters are not drawn", Name());
      _atlasFullWarned = true;
    }
    stbtt_FreeSDF(sdf, nullptr);
    // Without room the glyph loses its quad but keeps its advance, so the text around it does not
    // shift.
    g.drawn = false;
    return false;
  }
  auto& px = _atlas->MutablePixels();
  for (int r = 0; r < h; ++r) {
    // The bitmap's first row is its top; atlas rows go bottom-up.
    size_t dst = static_cast<size_t>(_cursorY + (h - 1 - r)) * kAtlasSize + static_cast<size_t>(_cursorX);
    std::copy(sdf + static_cast<size_t>(r) * static_cast<size_t>(w),
              sdf + static_cast<size_t>(r + 1) * static_cast<size_t>(w), px.begin() + static_cast<long>(dst));
  }
  stbtt_FreeSDF(sdf, nullptr);
  // The offsets count down from the baseline, hence the minus signs: yoff -45 and h 55 put the box
  // from -10 / 48 = -0.21 to 45 / 48 = 0.94 em. The box includes the padding, so it is larger than
  // the outline.
  g.min = {static_cast<float>(xoff) / kBakeSize, -static_cast<float>(yoff + h) / kBakeSize};
  g.max = {static_cast<float>(xoff + w) / kBakeSize, -static_cast<float>(yoff) / kBakeSize};
  // The lower left corner, matching g.min because the rows were stored bottom-up.
  g.uvMin = {static_cast<float>(_cursorX) / kAtlasSize, static_cast<float>(_cursorY) / kAtlasSize};
  g.uvMax = {static_cast<float>(_cursorX + w) / kAtlasSize, static_cast<float>(_cursorY + h) / kAtlasSize};
  _cursorX += w + 1;
  _rowHeight = std::max(_rowHeight, h);
  _atlas->MarkChanged();
  return true;
}

// In em like the advances, so the two can be added directly; a negative value pulls the pair
// together.
float Font::Kerning(char32_t left, char32_t right) const {
  if (_placeholder || !_impl) return 0;
  return static_cast<float>(
             stbtt_GetCodepointKernAdvance(&_impl->info, static_cast<int>(left), static_cast<int>(right))) *
         _impl->emScale;
}

void Codec<Ref<Font>>::Read(Ref<Font>& ref, const Json& j, LoadContext& ctx) {
  // Cleared first, so null and an empty path both leave an empty reference.
  ref.Reset();
  if (j.is_null()) return;
  if (!j.is_string()) ctx.Fail("expected a font path (a text) or null");
  std::string path = j.get<std::string>();
  if (path.empty()) return;
  std::string error = "assets cannot be referenced here";
  std::shared_ptr<Asset> a = ctx.Assets() ? ctx.Assets()->Acquire(path, error) : nullptr;
  if (auto* f = dynamic_cast<Font*>(a.get())) {
    ctx.NoteUsedAsset(a);
    ref = Ref<Font>(f);
    return;
  }
  // An asset of another type gets its own reason; otherwise the text from Acquire stands, or the
  // preset one when there is no asset store.
  if (a) error = "it is not a font";
  Log::Warning("{}: font '{}' is missing ({}); text draws as magenta boxes", ctx.Where(), path, error);
  ref = Ref<Font>(Font::Placeholder());
}

Json Codec<Ref<Font>>::Write(const Ref<Font>& ref, SaveContext&) {
  Font* f = ref.Get();
  // Null is written for an empty reference and for a font without a path; Read turns it back into
  // an empty reference.
  if (!f || f->Path().empty()) return nullptr;
  return f->Path();
}

namespace {
// Runs during static initialization; the variable exists only for the side effect of registering
// the loader.
[[maybe_unused]] const bool g_ttfLoader = [] {
  AssetStore::RegisterLoader(".ttf",
                             [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
                               return LoadCached(file, error);
                             });
  return true;
}();
}  // namespace

}  // namespace vd
