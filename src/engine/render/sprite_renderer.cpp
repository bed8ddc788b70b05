/*
 * Turns a sprite's pixel size, pivot and flips into a rectangle in local units, then into four
 * corners in world space. LocalRect is the shared first step; its false result for a missing
 * sprite passes up through the callers, which then leave their outputs unwritten.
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
  t.Field("onTop", &SpriteRenderer::_onTop);
  t.Field("faceCamera", &SpriteRenderer::_faceCamera);
}

VD_REGISTER(SpriteRenderer)

bool SpriteRenderer::LocalRect(Vec2& lo, Vec2& hi) const {
  Sprite* s = _sprite.Get();
  if (!s) return false;
  Vec2 size = s->Size() / s->PixelsPerUnit();
  lo = -s->Pivot() * size;
  hi = lo + size;
  // A flip mirrors about the pivot; the drawing swaps the texture coordinates to match.
  if (_flipX) {
    // With size (2, 1) and pivot (0.25, 0.5), x runs from -0.5 to 1.5 and flips to -1.5 to 0.5, so
    // lo stays below hi.
    float l = lo.x;
    lo.x = -hi.x;
    hi.x = -l;
  }
  if (_flipY) {
    float b = lo.y;
    lo.y = -hi.y;
    hi.y = -b;
  }
  return true;
}

bool SpriteRenderer::WorldCorners(Vec3 out[4]) const {
  Vec2 lo, hi;
  if (!LocalRect(lo, hi)) return false;
  const Mat4& m = GetTransform().LocalToWorld();
  out[0] = Vec3(m * Vec4(lo.x, lo.y, 0, 1));
  out[1] = Vec3(m * Vec4(hi.x, lo.y, 0, 1));
  out[2] = Vec3(m * Vec4(hi.x, hi.y, 0, 1));
  out[3] = Vec3(m * Vec4(lo.x, hi.y, 0, 1));
  return true;
}

bool SpriteRenderer::DrawnCorners(Vec3 viewRight, Vec3 viewUp, Vec3 out[4]) const {
  if (!_faceCamera) return WorldCorners(out);
  Vec2 lo, hi;
  if (!LocalRect(lo, hi)) return false;
  // The object's scale carries over; its rotation gives way to the view's.
  const Mat4& m = GetTransform().LocalToWorld();
  const Vec3 origin(m[3]);
  // The first two matrix columns are the object's axes in world space and their lengths its scale,
  // so the view axes must be unit vectors to keep the size.
  const Vec3 right = viewRight * glm::length(Vec3(m[0])), up = viewUp * glm::length(Vec3(m[1]));
  out[0] = origin + right * lo.x + up * lo.y;
  out[1] = origin + right * hi.x + up * lo.y;
  out[2] = origin + right * hi.x + up * hi.y;
  out[3] = origin + right * lo.x + up * hi.y;
  return true;
}

bool SpriteRenderer::WorldBounds(Vec3& center, float& radius) const {
  Vec3 c[4];
  if (!WorldCorners(c)) return false;
  center = (c[0] + c[2]) * 0.5f;
  // Scale and rotation combined up the hierarchy can shear the rectangle into a parallelogram with
  // unequal diagonals; half the longer one reaches all four corners.
  radius = std::max(glm::length(c[2] - c[0]), glm::length(c[3] - c[1])) * 0.5f;
  return true;
}

}  // namespace vd
