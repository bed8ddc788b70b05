// Texture: an image (RGBA8 or one-channel R8), rows stored bottom-up so that pixel (0, 0) is
// the lower left corner and v = 0 is the bottom. PNG files load through the ".png" loader,
// which reads only their size: the pixels are decoded when first needed (drawn or read), and
// once the drawing back end has uploaded them they are let go, to be decoded again from the
// file should anything read them later. The back end uploads a texture when it first draws it
// and again when its version changes. A reference field to a missing texture gets a magenta
// placeholder and a warning that names it, never a failed load.
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/math.h"
#include "engine/serial/codec.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vd {

class Sprite;

enum class TextureFormat { RGBA8, R8 };

class Texture : public Asset {
 public:
  Texture(int width, int height, TextureFormat format, std::vector<uint8_t> pixels);
  ~Texture() override;

  int Width() const { return _width; }
  int Height() const { return _height; }
  TextureFormat Format() const { return _format; }
  int BytesPerPixel() const { return _format == TextureFormat::RGBA8 ? 4 : 1; }
  const std::vector<uint8_t>& Pixels() const;
  // Edit the pixels, then MarkChanged() so that the back end uploads them again. An edited
  // texture keeps its pixels.
  std::vector<uint8_t>& MutablePixels();
  void MarkChanged() { ++_version; }
  // Whether the pixels are in memory now (a texture read from a file may have let them go).
  bool HasPixels() const;
  // The back end has uploaded the pixels: a texture read from a file lets them go.
  void PixelsUploaded() const;
  uint64_t Version() const { return _version; }

  // Linear filtering (default) or nearest.
  bool Smooth() const { return _smooth; }
  void SetSmooth(bool smooth) { _smooth = smooth; }

  // Colour at pixel (x, y), clamped to the edges.
  Color GetPixel(int x, int y) const;
  // Bilinear sample at (u, v) in 0..1 (v = 0 at the bottom), clamped to the edges.
  Color SampleBilinear(Vec2 uv) const;

  bool IsPlaceholder() const { return _placeholder; }
  // An image read from a file that nothing edited.
  bool Unchanging() const override { return !_source.empty() && !_edited; }

  // The whole texture as a sprite (pivot at the centre, 100 pixels per unit); owned by it.
  Sprite* WholeSprite();

  // Reads the file's size now and its pixels when first needed.
  static std::shared_ptr<Texture> FromPngFile(const std::filesystem::path& file, std::string& error);
  static std::shared_ptr<Texture> FromPngMemory(const uint8_t* data, size_t size, std::string& error);

  // Process-wide textures: one white pixel, and the magenta placeholder.
  static Texture* White();
  static Texture* Placeholder();

 private:
  // Pixels to come from a PNG file.
  Texture(int width, int height, std::filesystem::path source);
  void EnsurePixels() const;

  int _width, _height;
  TextureFormat _format;
  // The PNG the pixels come from, for a texture read from a file; empty otherwise.
  std::filesystem::path _source;
  mutable std::mutex _pixelsMutex;
  mutable std::vector<uint8_t> _pixels;
  mutable bool _decoded = true;
  bool _edited = false;
  uint64_t _version = 1;
  bool _smooth = true;
  bool _placeholder = false;
  std::shared_ptr<Sprite> _whole;
};

// Writes RGBA pixels stored bottom-up as a PNG file (top row first, as viewers expect).
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

// A reference to a texture that cannot be loaded warns, naming it and where it was used, and
// points to the placeholder, so a missing file never fails a scene.
template <>
struct Codec<Ref<Texture>> {
  static void Read(Ref<Texture>& ref, const Json& j, LoadContext& ctx);
  static Json Write(const Ref<Texture>& ref, SaveContext& ctx);
};

}  // namespace vd
