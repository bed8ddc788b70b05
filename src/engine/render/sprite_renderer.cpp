/*
 * Works out a sprite's four world corners from its pixel size, pivot, flips and transform, and
 * takes its bounding sphere from the same corners.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"

namespace vd {

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
  t.Field("sprite", &SpriteRenderer::_sprite);
  t.Field("color", &SpriteRenderer::_color);
  t.Field("flipX", &SpriteRenderer::_flipX);
  t.Field("flipY", &SpriteRenderer::_flipY);
  t.Field("sortingOrder", &SpriteRenderer::_sortingOrder);
}

VD_REGISTER(SpriteRenderer)

bool SpriteRenderer::WorldCorners(Vec3 out[4]) const {
  Sprite* s = _sprite.Get();
  if (!s) return false;
  // 100x50 pixels at 100 per unit give 1x0.5 units; pivot (0.25, 0.5) puts lo at (-0.25, -0.25)
  // and hi at (0.75, 0.25).
  Vec2 size = s->Size() / s->PixelsPerUnit();
  Vec2 lo = -s->Pivot() * size;
  Vec2 hi = lo + size;
  // A flip mirrors about the pivot; the drawing swaps the texture coordinates to match.
  if (_flipX) {
    // Negating and swapping keeps lo below hi: -0.25..0.75 becomes -0.75..0.25.
    float l = lo.x;
    lo.x = -hi.x;
    hi.x = -l;
  }
  if (_flipY) {
    float b = lo.y;
    lo.y = -hi.y;
    hi.y = -b;
  }
  const Mat4& m = GetTransform().LocalToWorld();
  out[0] = Vec3(m * Vec4(lo.x, lo.y, 0, 1));
  out[1] = Vec3(m * Vec4(hi.x, lo.y, 0, 1));
  out[2] = Vec3(m * Vec4(hi.x, hi.y, 0, 1));
  out[3] = Vec3(m * Vec4(lo.x, hi.y, 0, 1));
  return true;
}

bool SpriteRenderer::WorldBounds(Vec3& center, float& radius) const {
  Vec3 c[4];
  if (!WorldCorners(c)) return false;
  center = (c[0] + c[2]) * 0.5f;
  // A sheared transform makes the diagonals unequal, so the longer one sets the radius.
  radius = std::max(glm::length(c[2] - c[0]), glm::length(c[3] - c[1])) * 0.5f;
  return true;
}

}  // namespace vd
