/*
 * Builds the quads for sprites, text labels and particles. `CollectWorld` culls the renderers in
 * `_others`, sorts the visible ones by sorting order and distance, and then emits quads in that
 * order into `_frame.world`, or into `_frame.onTop` for sprites that ask for it. It relies on
 * `BuildView` for the eye, the planes and the view rotation, and on particles having been
 * simulated for this frame. Sorting works on whole renderers; particles within one system keep the
 * order in which the system holds them.
 */
#include "engine/render/render_module.h"

#include "engine/render/font.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace vd {
namespace {
// A soft round dot for particles without a sprite.
Texture* ParticleTexture() {
  // Built on first use and never deleted, so every engine in the process shares the one texture.
  static Texture* dot = [] {
    constexpr int n = 32;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        // Pixel centres are mapped to the range -1 to 1: x = 0 gives 0.5 / 32 * 2 - 1 = -0.96875.
        float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
        float a = math::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        // The factor widens the solid middle: alpha stays 1 out to a distance of 0.6, since 0.4 *
        // 2.5 = 1, and fades to 0 at distance 1.
        a = std::min(1.0f, a * 2.5f);
        size_t i = static_cast<size_t>(y * n + x) * 4;
        px[i] = px[i + 1] = px[i + 2] = 255;
        px[i + 3] = static_cast<uint8_t>(a * 255.0f);
      }
    }
    auto* t = new Texture(n, n, TextureFormat::RGBA8, std::move(px));
    t->SetName("Particle");
    return t;
  }();
  return dot;
}
}  // namespace

// World sprites, text labels and particles in view, by sorting order and then back to front.

void RenderModule::CollectWorld() {
  _worldItems.clear();
  Vec3 eye = _frame.view.position;
  for (Renderer* r : _others) {
    Vec3 c;
    float radius;
    // The order of the tests matters: `c` and `radius` start without values, so they are used only
    // once `WorldBounds` has returned true.
    bool in = _frame.view.hasCamera && r->WorldBounds(c, radius) && InView(c, radius);
    if (in != r->_visible) SetVisible(*r, in);
    if (!in) continue;
    int order = 0;
    switch (r->Kind()) {
      case RendererKind::Sprite:
        order = static_cast<SpriteRenderer*>(r)->SortingOrder();
        break;
      case RendererKind::Text:
        order = static_cast<TextLabel*>(r)->SortingOrder();
        break;
      case RendererKind::Particles:
        order = static_cast<ParticleSystem*>(r)->SortingOrder();
        break;
      default:
        break;
    }
    // The squared distance sorts the same as the distance and saves a square root.
    _worldItems.push_back({order, glm::dot(c - eye, c - eye), r});
  }
  _stats.visible += static_cast<int>(_worldItems.size());
  // Within one order the farther item is drawn first, so nearer ones blend over it. Order 0 at
  // squared distances 4 and 9 and order 1 at 25 come out as 9, 4, 25. Full ties keep their order
  // in `_others`.
  std::stable_sort(_worldItems.begin(), _worldItems.end(), [](const WorldItem& a, const WorldItem& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
  });

  DrawList& out = _frame.world;
  // The camera's axes in world space, taken from the blended rotation so that facing quads match
  // the view actually drawn.
  Vec3 right = _viewRotation * Vec3(1, 0, 0), up = _viewRotation * Vec3(0, 1, 0);
  for (auto& item : _worldItems) {
    Renderer* r = item.renderer;
    if (r->Kind() == RendererKind::Sprite) {
      auto* s = static_cast<SpriteRenderer*>(r);
      Vec3 corners[4];
      s->DrawnCorners(right, up, corners);
      Sprite* sp = s->GetSprite();
      Vec2 uv0 = sp->UvMin(), uv1 = sp->UvMax();
      // Mirroring swaps texture coordinates and leaves the corners alone, so the sprite covers the
      // same area.
      if (s->FlipX()) std::swap(uv0.x, uv1.x);
      if (s->FlipY()) std::swap(uv0.y, uv1.y);
      Color col = sp->IsPlaceholder() ? Color::Magenta() : s->GetColor();
      (s->OnTop() ? _frame.onTop : out).Quad(sp->GetTexture(), DrawMode::Texture, corners, uv0, uv1, PackColor(col));
    } else if (r->Kind() == RendererKind::Text) {
      auto* t = static_cast<TextLabel*>(r);
      const TextLayout& layout = t->Layout();
      Font* font = layout.font;
      // Without a real font, each glyph quad becomes a solid magenta block: a white texture tinted
      // by the colour, drawn in plain texture mode because there is no distance field to sample.
      bool placeholder = !font || font->IsPlaceholder();
      DrawMode mode = placeholder ? DrawMode::Texture : DrawMode::DistanceField;
      const Texture* tex = placeholder ? Texture::White() : font->Atlas();
      uint32_t col = PackColor(placeholder ? Color::Magenta() : t->GetColor());
      const Mat4& m = t->GetTransform().LocalToWorld();
      for (const GlyphQuad& q : layout.quads) {
        // Glyph quads lie in the label's local plane z = 0; the matrix takes each corner to world
        // space, so text turns and scales with its object.
        Vec3 c[4] = {Vec3(m * Vec4(q.min.x, q.min.y, 0, 1)), Vec3(m * Vec4(q.max.x, q.min.y, 0, 1)),
                     Vec3(m * Vec4(q.max.x, q.max.y, 0, 1)), Vec3(m * Vec4(q.min.x, q.max.y, 0, 1))};
        out.Quad(tex, mode, c, q.uvMin, q.uvMax, col);
      }
    } else if (r->Kind() == RendererKind::Particles) {
      auto* p = static_cast<ParticleSystem*>(r);
      Sprite* sp = p->GetSprite();
      const Texture* tex = sp ? sp->GetTexture() : ParticleTexture();
      Vec2 uv0 = sp ? sp->UvMin() : Vec2(0), uv1 = sp ? sp->UvMax() : Vec2(1);
      // Null means the particle positions are already in world space and need no transform.
      const Mat4* local = p->SimulatesInWorld() ? nullptr : &p->GetTransform().LocalToWorld();
      for (const auto& part : p->Particles()) {
        Vec3 pos = local ? Vec3(*local * Vec4(part.position, 1)) : part.position;
        float h = p->SizeOf(part) * 0.5f;
        // The transform has moved only the centre. The corners are offset along the camera's axes,
        // so each particle faces the view however its system is turned.
        Vec3 c[4] = {pos - right * h - up * h, pos + right * h - up * h, pos + right * h + up * h,
                     pos - right * h + up * h};
        Color col = sp && sp->IsPlaceholder() ? Color::Magenta() : p->ColorOf(part);
        out.Quad(tex, DrawMode::Texture, c, uv0, uv1, PackColor(col));
      }
    }
  }
  out.EndCommand();
  _frame.onTop.EndCommand();
}

}  // namespace vd
