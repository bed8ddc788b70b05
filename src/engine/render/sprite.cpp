/*
 * Resolves sprites from assets and works out which part of a texture they show. `Load` serves code
 * and the codec's `Read` serves saved data; both accept a sprite asset or a plain image and fall
 * back to `PlaceholderFor` with a warning. A placeholder remembers the path it replaces, and
 * `ReferencePath` gives that path back to the codec's `Write`, so saving keeps a reference to a
 * missing file. Texture coordinates are derived from `PixelRect` on each call and not stored.
 */
#include "engine/render/sprite.h"

#include "engine/core/context.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/object/type_builder.h"

#include <map>

namespace vd {

void Sprite::Describe(TypeBuilder<Sprite>& t) {
  t.Field("texture", &Sprite::_texture);
  t.Field("rect", &Sprite::_rect);
  t.Field("pivot", &Sprite::_pivot);
  t.Field("border", &Sprite::_border);
  t.Field("outset", &Sprite::_outset);
  t.Field("pixelsPerUnit", &Sprite::_pixelsPerUnit);
}

VD_REGISTER(Sprite)

Sprite::Sprite(Texture* texture, Rect rect, Vec2 pivot, float pixelsPerUnit)
    : _texture(texture), _rect(rect), _pivot(pivot), _pixelsPerUnit(pixelsPerUnit) {}

Texture* Sprite::GetTexture() const {
  Texture* t = _texture.Get();
  return t ? t : Texture::Placeholder();
}

Rect Sprite::PixelRect() const {
  Texture* t = GetTexture();
  // An empty rect means the whole texture. A placeholder ignores its rect as well, because that
  // was measured on an image that is not the one being drawn.
  if (_rect.width <= 0 || _rect.height <= 0 || _placeholder) {
    return {0, 0, static_cast<float>(t->Width()), static_cast<float>(t->Height())};
  }
  return _rect;
}

Vec2 Sprite::UvMin() const {
  Texture* t = GetTexture();
  Rect r = PixelRect();
  return {r.x / static_cast<float>(t->Width()), r.y / static_cast<float>(t->Height())};
}

Vec2 Sprite::UvMax() const {
  Texture* t = GetTexture();
  Rect r = PixelRect();
  return {(r.x + r.width) / static_cast<float>(t->Width()), (r.y + r.height) / static_cast<float>(t->Height())};
}

void Sprite::OnAfterLoad() {
  if (_pixelsPerUnit <= 0) {
    Log::Warning("Sprite '{}': pixelsPerUnit must be above 0; using 100", Path());
    _pixelsPerUnit = 100;
  }
  Texture* t = GetTexture();
  // A sprite whose texture is a placeholder counts as one too, so the world pass tints it magenta.
  if (t->IsPlaceholder()) _placeholder = true;
  Rect r = _rect;
  // Touching the edge is allowed: on a texture 128 wide, x = 64 with width 64 passes and x = 65
  // does not. An empty rect skips the check, as it already stands for the whole texture.
  if (r.width > 0 && r.height > 0 &&
      (r.x < 0 || r.y < 0 || r.x + r.width > static_cast<float>(t->Width()) ||
       r.y + r.height > static_cast<float>(t->Height()))) {
    Log::Warning("Sprite '{}': rect [{}, {}, {}, {}] is outside its {}x{} texture; using the whole texture", Path(),
                 r.x, r.y, r.width, r.height, t->Width(), t->Height());
    _rect = {};
  }
}

// Each missing path has one shared placeholder, so repeated requests return the same pointer. The
// map's `std::less<>` lets the lookup use the string view without building a string.
Sprite* Sprite::PlaceholderFor(std::string_view missingPath) {
  // Lives for the process: references may outlast any one engine.
  static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> placeholders;
  auto it = placeholders.find(missingPath);
  if (it != placeholders.end()) return it->second.get();
  auto s = std::make_shared<Sprite>(Texture::Placeholder(), Rect{}, Vec2(0.5f), 16.0f);
  s->_placeholder = true;
  s->SetName(std::string(missingPath));
  placeholders.emplace(std::string(missingPath), s);
  return s.get();
}

// Placeholders are checked first, as their name holds the missing path. A whole-image sprite is
// referred to by its texture's path, and is empty when the texture is unset.
std::string Sprite::ReferencePath() const {
  if (_placeholder) return Name();
  if (_whole) return _texture ? _texture->Path() : std::string();
  return Path();
}

namespace {
// The sprite an asset stands for, or null.
Sprite* AsSprite(Asset* a) {
  // A `dynamic_cast` of null gives null, so callers may pass the result of a failed `Acquire`
  // straight in.
  if (auto* s = dynamic_cast<Sprite*>(a)) return s;
  if (auto* t = dynamic_cast<Texture*>(a)) return t->WholeSprite();
  return nullptr;
}
}  // namespace

Sprite* Sprite::Load(std::string_view path) {
  std::string error = "no engine is running";
  if (HasCurrentContext()) {
    AssetStore& assets = *CurrentContext("Sprite::Load").assets;
    if (auto a = assets.Acquire(path, error)) {
      if (Sprite* s = AsSprite(a.get())) {
        // The local `a` is released on return, so the raw pointer handed out needs the store to
        // keep the asset alive.
        assets.Load<Asset>(path);  // pins it for the run
        return s;
      }
      error = "it is not an image or a sprite";
    }
  }
  Log::Warning("Sprite '{}' is missing ({}); drawing a magenta placeholder", path, error);
  return PlaceholderFor(path);
}

// Null and an empty text both leave the reference empty without a warning; only a path that was
// named and could not be resolved yields a placeholder.
void Codec<Ref<Sprite>>::Read(Ref<Sprite>& ref, const Json& j, LoadContext& ctx) {
  ref.Reset();
  if (j.is_null()) return;
  if (!j.is_string()) ctx.Fail("expected a sprite path (a text) or null");
  std::string path = j.get<std::string>();
  if (path.empty()) return;
  std::string error = "assets cannot be referenced here";
  std::shared_ptr<Asset> a = ctx.Assets() ? ctx.Assets()->Acquire(path, error) : nullptr;
  if (Sprite* s = AsSprite(a.get())) {
    ctx.NoteUsedAsset(a);
    ref = Ref<Sprite>(s);
    return;
  }
  if (a) error = "it is not an image or a sprite";
  Log::Warning("{}: sprite '{}' is missing ({}); drawing a magenta placeholder", ctx.Where(), path, error);
  ref = Ref<Sprite>(Sprite::PlaceholderFor(path));
}

Json Codec<Ref<Sprite>>::Write(const Ref<Sprite>& ref, SaveContext&) {
  Sprite* s = ref.Get();
  if (!s) return nullptr;
  std::string p = s->ReferencePath();
  // A sprite without a path, such as one made in code, has nothing to be found by later, so it is
  // saved as null.
  if (p.empty()) return nullptr;
  return p;
}

}  // namespace vd
