// Sprite: a region of a texture with a pivot, 9-slice borders and a pixels-per-unit scale. A
// reference to a ".png" is the whole image as a sprite; a sprite JSON asset names a region:
//
//   {"type": "Sprite", "texture": "sprites/ui.png", "rect": [0, 0, 64, 64],
//    "pivot": [0.5, 0.5], "border": [16, 16, 16, 16], "pixelsPerUnit": 100}
//
// "rect" is in pixels from the lower left corner (empty: the whole texture); "border" is left,
// bottom, right, top in pixels. "outset" (left, bottom, right, top pixels) is the part of the
// region that lies outside the shape it draws, a baked soft shadow or glow: an image draws
// that much beyond its rectangle, so the shape itself fills the rectangle exactly. A reference
// to a missing sprite warns, naming it, and draws a magenta placeholder.
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/serial/codec.h"

#include <string>
#include <string_view>

namespace vd {

class Sprite : public DataAsset {
  VD_TYPE(Sprite, DataAsset)
 public:
  static void Describe(TypeBuilder<Sprite>& t);
  Sprite() = default;
  // A sprite over a region of `texture` (empty rect: all of it).
  Sprite(Texture* texture, Rect rect, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

  Texture* GetTexture() const;  // never null: the placeholder when unset
  Rect PixelRect() const;       // the region in pixels
  Vec2 Pivot() const { return _pivot; }
  Vec4 Border() const { return _border; }  // left, bottom, right, top pixels
  bool HasBorder() const { return _border != Vec4(0); }
  void SetBorder(Vec4 b) { _border = b; }
  Vec4 Outset() const { return _outset; }  // left, bottom, right, top pixels
  void SetOutset(Vec4 o) { _outset = o; }
  float PixelsPerUnit() const { return _pixelsPerUnit; }
  // Texture coordinates of the region: lower left and upper right.
  Vec2 UvMin() const;
  Vec2 UvMax() const;
  // Size in pixels.
  Vec2 Size() const {
    Rect r = PixelRect();
    return {r.width, r.height};
  }

  bool IsPlaceholder() const { return _placeholder; }
  // The magenta placeholder that stands for `missingPath` (remembered so that saving writes it).
  static Sprite* PlaceholderFor(std::string_view missingPath);
  // Sprite of a ".png" or sprite asset from the current engine's content; the placeholder
  // with a warning when it cannot be loaded.
  static Sprite* Load(std::string_view path);

  // Path written for references: its own asset path, or the texture's for a whole image.
  std::string ReferencePath() const;

  void OnAfterLoad() override;
  bool Unchanging() const override { return !Path().empty(); }

 private:
  friend class Texture;
  Ref<Texture> _texture;
  Rect _rect{};
  Vec2 _pivot{0.5f, 0.5f};
  Vec4 _border{0};
  Vec4 _outset{0};
  float _pixelsPerUnit = 100.0f;
  bool _placeholder = false;
  bool _whole = false;
};

template <>
struct Codec<Ref<Sprite>> {
  static void Read(Ref<Sprite>& ref, const Json& j, LoadContext& ctx);
  static Json Write(const Ref<Sprite>& ref, SaveContext& ctx);
};

}  // namespace vd
