/*
 * Loads, holds, samples and writes images. A texture from a file begins with its size alone;
 * EnsurePixels decodes the file on the first access, PixelsUploaded drops the result, and the next
 * access decodes it again. The mutex guards that switch between the two states. PNG data passes a
 * layout and size check before a texture is made from it, and a reference that cannot be resolved
 * ends at the shared placeholder.
 */
#include "engine/render/texture.h"

#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/store/atomic_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <map>

namespace vd {

Texture::Texture(int width, int height, TextureFormat format, std::vector<uint8_t> pixels)
    : _width(width), _height(height), _format(format), _pixels(std::move(pixels)) {
  // A negative side counts as 0, and the buffer is cut or padded with zeros to fit: 2x2 in RGBA8
  // is 16 bytes, in R8 it is 4. GetPixel relies on this length when it indexes.
  size_t want = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) *
                static_cast<size_t>(BytesPerPixel());
  _pixels.resize(want, 0);
}

// Clearing _decoded is what makes the first access read the file; the size given here must match
// what the file decodes to later.
Texture::Texture(int width, int height, std::filesystem::path source)
    : _width(width), _height(height), _format(TextureFormat::RGBA8), _source(std::move(source)), _decoded(false) {}

Texture::~Texture() = default;

namespace {

// Decodes a PNG into RGBA rows stored bottom-up; false with the reason.
bool DecodePng(const uint8_t* data, size_t size, int& w, int& h, std::vector<uint8_t>& rgba, std::string& error) {
  int n = 0;
  // The final 4 asks for four channels whatever the file holds, so the row arithmetic below can
  // count on 4 bytes per pixel.
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    error = std::string("not a readable PNG: ") + (why ? why : "unknown reason");
    return false;
  }
  rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    // The decoder returns the top row first. With h = 3, decoded row 0 goes to row 2 and row 2 to
    // row 0.
    std::memcpy(&rgba[static_cast<size_t>(h - 1 - y) * row], pixels + static_cast<size_t>(y) * row, row);
  }
  stbi_image_free(pixels);
  return true;
}

bool ReadBytes(const std::filesystem::path& file, std::string& bytes, std::string& error) {
  auto text = ReadWholeFile(file);
  if (!text) {
    error = "cannot be read";
    return false;
  }
  if (text->empty()) {
    error = "is empty";
    return false;
  }
  bytes = std::move(*text);
  return true;
}

const uint8_t* Bytes(const std::string& bytes) { return reinterpret_cast<const uint8_t*>(bytes.data()); }

}  // namespace

void Texture::EnsurePixels() const {
  // The lock is held through the whole decode, so a second thread waits here and then finds
  // finished pixels.
  std::lock_guard lock(_pixelsMutex);
  if (_decoded) return;
  // Set before the attempt, so that a file that fails is not read and logged again on each access
  // while the magenta pixels are held.
  _decoded = true;
  std::string bytes;
  std::string error;
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  if (ReadBytes(_source, bytes, error) && DecodePng(Bytes(bytes), bytes.size(), w, h, rgba, error) && w == _width &&
      h == _height) {
    _pixels = std::move(rgba);
    return;
  }
  // No error text here means that both steps worked and only the size differs. Such pixels are
  // refused because the rest of the class indexes by _width and _height.
  if (error.empty()) error = "its size changed since it was loaded";
  Log::Warning("Texture '{}' could not be decoded ({}); it draws magenta", _source.string(), error);
  _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
  for (size_t i = 0; i < _pixels.size(); i += 4) {
    _pixels[i] = 255;
    _pixels[i + 2] = 255;
    _pixels[i + 3] = 255;
  }
}

// The reference is to the live buffer, which PixelsUploaded may empty, so do not keep it across an
// upload.
const std::vector<uint8_t>& Texture::Pixels() const {
  EnsurePixels();
  return _pixels;
}

std::vector<uint8_t>& Texture::MutablePixels() {
  EnsurePixels();
  // From here on PixelsUploaded keeps the pixels, since decoding the file again would lose the
  // edits.
  _edited = true;
  return _pixels;
}

bool Texture::HasPixels() const {
  std::lock_guard lock(_pixelsMutex);
  return _decoded;
}

void Texture::PixelsUploaded() const {
  std::lock_guard lock(_pixelsMutex);
  // Pixels are let go only if the file can give them back: a texture made in memory has no source,
  // and an edited one no longer matches it.
  if (_source.empty() || _edited || !_decoded) return;
  _decoded = false;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(_pixels);
}

Color Texture::GetPixel(int x, int y) const {
  // With no pixels there is no edge to clamp to, and the clamp bounds below would be reversed.
  if (_width <= 0 || _height <= 0) return Color::Magenta();
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  const std::vector<uint8_t>& pixels = Pixels();
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) *
                             static_cast<size_t>(BytesPerPixel())];
  // The single channel is repeated as an opaque grey.
  if (_format == TextureFormat::R8) return {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, 1.0f};
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color Texture::SampleBilinear(Vec2 uv) const {
  // Pixel centres lie at half positions, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, an
  // equal blend of pixels 1 and 2; u = 0 gives -0.5, where x0 = -1 is clamped by GetPixel to pixel
  // 0.
  float fx = math::Clamp01(uv.x) * static_cast<float>(_width) - 0.5f;
  float fy = math::Clamp01(uv.y) * static_cast<float>(_height) - 0.5f;
  int x0 = static_cast<int>(std::floor(fx));
  int y0 = static_cast<int>(std::floor(fy));
  float tx = fx - static_cast<float>(x0);
  float ty = fy - static_cast<float>(y0);
  Color a = Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
  Color b = Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
  return Lerp(a, b, ty);
}

// The sprite is made on the first call and shared by later ones; the placeholder flag is taken
// over at that moment.
Sprite* Texture::WholeSprite() {
  if (!_whole) {
    _whole = std::make_shared<Sprite>(this, Rect{}, Vec2(0.5f), 100.0f);
    _whole->_whole = true;
    _whole->_placeholder = _placeholder;
    _whole->SetName(Name());
  }
  return _whole.get();
}

namespace {

// Larger than a phone's GPU takes a texture; refused before the decoder reserves memory for it.
constexpr int kMaxTextureSide = 8192;

// PNG stores its numbers with the highest byte first: 00 00 01 00 reads as 256. The casts come
// before the shifts so that a top byte of 128 or more does not shift into the sign of an int.
uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

// Only PNG (the decoder would also take other formats), and every chunk up to the end one
// inside the file: the decoder reserves what a chunk claims before it reads it, so a few
// hundred bytes claiming a gigabyte would cost that much memory first.
bool CheckPngLayout(const uint8_t* data, size_t size, std::string& error) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The decoder takes the length as an int, so a larger size would not survive the casts made when
  // calling it.
  if (size > static_cast<size_t>(INT32_MAX)) {
    error = "not a usable PNG: the file is too large";
    return false;
  }
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) {
    error = "not a readable PNG: it does not start as one";
    return false;
  }
  size_t at = 8;
  // A chunk has 12 bytes besides its data: length, type and checksum, 4 each.
  while (at + 12 <= size) {
    const uint64_t length = BigEndian32(data + at);
    // The loop condition guarantees at least 12 bytes left, so the subtraction cannot wrap. With
    // size 100 and at = 33, up to 55 bytes of data fit.
    if (length > size - at - 12) {
      error = fmt::format("not a readable PNG: a chunk of {} bytes runs past the end of the file", length);
      return false;
    }
    // Success needs an end chunk; bytes after it are not looked at.
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
    at += 12 + static_cast<size_t>(length);
  }
  error = "not a readable PNG: it is cut short";
  return false;
}

// The layout, then the size the head claims; w and h are that size.
bool CheckPngHead(const uint8_t* data, size_t size, int& w, int& h, std::string& error) {
  if (!CheckPngLayout(data, size, error)) return false;
  int n = 0;
  // This reads the header without decoding the image, so the side limit applies before pixel
  // memory is reserved. At that limit an RGBA image takes 8192 * 8192 * 4 bytes, which is 256 MiB.
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n) || w <= 0 || h <= 0) {
    const char* why = stbi_failure_reason();
    error = std::string("not a readable PNG: ") + (why ? why : "unknown reason");
    return false;
  }
  if (w > kMaxTextureSide || h > kMaxTextureSide) {
    error = fmt::format("not a usable PNG: {}x{} is larger than a texture can be ({} a side)", w, h, kMaxTextureSide);
    return false;
  }
  return true;
}

}  // namespace

// Decodes at once, as the caller's buffer is not kept. The texture has no source path, so
// PixelsUploaded does not release its pixels.
std::shared_ptr<Texture> Texture::FromPngMemory(const uint8_t* data, size_t size, std::string& error) {
  int w = 0, h = 0;
  if (!CheckPngHead(data, size, w, h, error)) return nullptr;
  std::vector<uint8_t> rgba;
  if (!DecodePng(data, size, w, h, rgba, error)) return nullptr;
  return std::make_shared<Texture>(w, h, TextureFormat::RGBA8, std::move(rgba));
}

std::shared_ptr<Texture> Texture::FromPngFile(const std::filesystem::path& file, std::string& error) {
  // Only the head of the file for now; pixels that do not decode later draw magenta.
  std::string bytes;
  if (!ReadBytes(file, bytes, error)) return nullptr;
  int w = 0, h = 0;
  if (!CheckPngHead(Bytes(bytes), bytes.size(), w, h, error)) return nullptr;
  // Uses new because std::make_shared cannot reach the private constructor.
  return std::shared_ptr<Texture>(new Texture(w, h, file));
}

// Made on first use and not deleted here, so the pointer stays usable while other static objects
// are torn down.
Texture* Texture::White() {
  static Texture* white = [] {
    auto* t = new Texture(1, 1, TextureFormat::RGBA8, {255, 255, 255, 255});
    t->SetName("White");
    return t;
  }();
  return white;
}

Texture* Texture::Placeholder() {
  static Texture* magenta = [] {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = 255;
      px[i + 1] = 0;
      px[i + 2] = 255;
      px[i + 3] = 255;
    }
    auto* t = new Texture(16, 16, TextureFormat::RGBA8, std::move(px));
    t->SetName("Missing");
    t->_placeholder = true;
    // Nearest filtering for the placeholder, in place of the linear default.
    t->_smooth = false;
    return t;
  }();
  return magenta;
}

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
  // A buffer longer than needed is accepted; the extra bytes are ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = "no pixels to write";
    return false;
  }
  std::error_code ec;
  // A failure to make the folder is not reported here; it shows as the failed write below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  int stride = width * 4;
  // Bottom-up rows: start at the last row and step backwards.
  const uint8_t* last = rgba.data() + static_cast<size_t>(height - 1) * static_cast<size_t>(stride);
  // The negative stride walks up through memory: with height 3 and stride 8 the rows are taken at
  // offsets 16, 8 and 0.
  if (!stbi_write_png(file.string().c_str(), width, height, 4, last, -stride)) {
    error = "cannot write '" + file.string() + "'";
    return false;
  }
  return true;
}

void Codec<Ref<Texture>>::Read(Ref<Texture>& ref, const Json& j, LoadContext& ctx) {
  ref.Reset();
  if (j.is_null()) return;
  if (!j.is_string()) ctx.Fail("expected a texture path (a text) or null");
  std::string path = j.get<std::string>();
  if (path.empty()) return;
  // This text is reported when the context has no asset store, because Acquire is then not called
  // to set another.
  std::string error = "assets cannot be referenced here";
  std::shared_ptr<Asset> a = ctx.Assets() ? ctx.Assets()->Acquire(path, error) : nullptr;
  // The cast gives null both for a failed load and for an asset of another type; the check of a
  // below tells the two apart.
  if (auto* t = dynamic_cast<Texture*>(a.get())) {
    ctx.NoteUsedAsset(a);
    ref = Ref<Texture>(t);
    return;
  }
  if (a) error = "it is not an image";
  Log::Warning("{}: texture '{}' is missing ({}); drawing a magenta placeholder", ctx.Where(), path, error);
  ref = Ref<Texture>(Texture::Placeholder());
}

// A texture without a path has nothing to be found by later, so it is written as null, which Read
// turns into an empty reference.
Json Codec<Ref<Texture>>::Write(const Ref<Texture>& ref, SaveContext&) {
  Texture* t = ref.Get();
  if (!t || t->Path().empty()) return nullptr;
  return t->Path();
}

namespace {
// Initialising this constant registers the loader during static initialisation; the bool exists
// only to give the lambda something to initialise.
[[maybe_unused]] const bool g_pngLoader = [] {
  AssetStore::RegisterLoader(".png",
                             [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
                               return Texture::FromPngFile(file, error);
                             });
  return true;
}();
}  // namespace

}  // namespace vd
