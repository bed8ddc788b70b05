/*
 * Turns a sprite or plain colour into triangles for the image's rectangle. Build picks the texture
 * and colour, fits the area if the aspect is to be kept, widens it by the sprite's outset, and
 * then emits one quad or hands over to BuildSliced or BuildFilled. The area and its texture
 * coordinates travel together through these steps, so a change to one usually needs the matching
 * change to the other.
 */
#include "engine/ui/image.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/ui/rect_transform.h"

namespace vd {

void Image::Describe(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::_sprite);
  t.Field("imageType", &Image::_type);
  t.Field("fillMethod", &Image::_fillMethod);
  t.Field("fillOrigin", &Image::_fillOrigin);
  // Bound through its accessors rather than as a field, so a value set this way is clamped to
  // 0..1.
  t.Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount);
  t.Field("fillClockwise", &Image::_fillClockwise);
  t.Field("preserveAspect", &Image::_preserveAspect);
}

VD_REGISTER(Image)

void Image::Build(UiGeometry& out, Color color) {
  RectTransform* rt = GetRectTransform();
  if (!rt) return;
  Rect r = rt->LocalRect();
  Sprite* s = _sprite.Get();
  out.texture = s ? s->GetTexture() : Texture::White();
  out.mode = DrawMode::Texture;
  // A placeholder shows in magenta but keeps the alpha, so it still fades with its surroundings.
  if (s && s->IsPlaceholder()) color = {1, 0, 1, color.a};
  uint32_t c = PackColor(color);
  Vec2 uv0 = s ? s->UvMin() : Vec2(0), uv1 = s ? s->UvMax() : Vec2(1);
  Vec2 lo(r.x, r.y), hi(r.x + r.width, r.y + r.height);
  // The sprite's shape (its region less the outset) is what fills the rectangle.
  Vec4 outset = s && !s->IsPlaceholder() ? s->Outset() : Vec4(0);
  // A 100x100 sprite with an outset of 10 on each side has a shape of 80x80.
  Vec2 shape = s ? s->Size() - Vec2(outset.x + outset.z, outset.y + outset.w) : Vec2(0);
  if (_preserveAspect && s && _type != ImageType::Sliced) {
    if (shape.x > 0 && shape.y > 0 && r.width > 0 && r.height > 0) {
      // The smaller ratio lets the whole shape fit: 50x50 in a 200x100 rectangle gives min(4, 2) =
      // 2, so 100x100 about the centre.
      float k = std::min(r.width / shape.x, r.height / shape.y);
      Vec2 fit = shape * k, mid = (lo + hi) * 0.5f;
      lo = mid - fit * 0.5f;
      hi = mid + fit * 0.5f;
    }
  }
  switch (_type) {
    case ImageType::Simple: {
      // The outset grows by the same factor as the shape: 80 wide drawn at 160 gives a factor of
      // 2, so an outset of 10 reaches 20 beyond each side. The size check avoids dividing by zero.
      if (outset != Vec4(0) && shape.x > 0 && shape.y > 0) {
        Vec2 k = (hi - lo) / shape;
        lo -= Vec2(outset.x, outset.y) * k;
        hi += Vec2(outset.z, outset.w) * k;
      }
      out.Quad(lo, hi, uv0, uv1, c);
      break;
    }
    case ImageType::Sliced: {
      // A horizontal or vertical fill amount shortens the sliced shape from its origin side,
      // so a rounded gauge keeps its rounded ends.
      float a = math::Clamp01(_fillAmount);
      // A radial fill does not apply to a sliced image, which is then drawn whole.
      if (a < 1 && _fillMethod != FillMethod::Radial360) {
        if (a <= 0) break;
        int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
        float len = (hi[axis] - lo[axis]) * a;
        if (_fillOrigin == 1) {
          lo[axis] = hi[axis] - len;
        } else {
          hi[axis] = lo[axis] + len;
        }
      }
      // Added after shortening, so the outset surrounds the shortened shape. It is not scaled,
      // because the slices' borders are drawn at sprite size too.
      lo -= Vec2(outset.x, outset.y);
      hi += Vec2(outset.z, outset.w);
      if (s && s->HasBorder()) {
        BuildSliced(out, lo, hi, uv0, uv1, c);
      } else {
        out.Quad(lo, hi, uv0, uv1, c);
      }
      break;
    }
    case ImageType::Filled:
      if (outset != Vec4(0) && shape.x > 0 && shape.y > 0) {
        Vec2 k = (hi - lo) / shape;
        lo -= Vec2(outset.x, outset.y) * k;
        hi += Vec2(outset.z, outset.w) * k;
      }
      BuildFilled(out, lo, hi, uv0, uv1, c);
      break;
  }
}

// Needs a sprite, which Build makes sure of before calling. Corners keep their size while the
// edges and the middle stretch.
void Image::BuildSliced(UiGeometry& out, Vec2 lo, Vec2 hi, Vec2 uv0, Vec2 uv1, uint32_t c) const {
  Sprite* s = _sprite.Get();
  Vec4 b = s->Border();  // left, bottom, right, top, in sprite pixels = reference units
  Vec2 size = hi - lo;
  // Borders wider than the rectangle shrink together.
  float kx = b.x + b.z > size.x && b.x + b.z > 0 ? size.x / (b.x + b.z) : 1.0f;
  // Borders of 30 and 30 in a height of 40 give 2/3, so each is drawn 20 high and they meet
  // without crossing.
  float ky = b.y + b.w > size.y && b.y + b.w > 0 ? size.y / (b.y + b.w) : 1.0f;
  const Texture* t = s->GetTexture();
  float tw = static_cast<float>(std::max(1, t->Width())), th = static_cast<float>(std::max(1, t->Height()));
  float xs[4] = {lo.x, lo.x + b.x * kx, hi.x - b.z * kx, hi.x};
  float ys[4] = {lo.y, lo.y + b.y * ky, hi.y - b.w * ky, hi.y};
  // Texture coordinates use the full border even when the drawn one has shrunk, so a corner is
  // squeezed rather than cropped. They divide by the whole texture's size, since the sprite may
  // cover only a region of it.
  float us[4] = {uv0.x, uv0.x + b.x / tw, uv1.x - b.z / tw, uv1.x};
  float vs[4] = {uv0.y, uv0.y + b.y / th, uv1.y - b.w / th, uv1.y};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // Skips empty cells, such as the middle column when the borders take up the whole width.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      out.Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
    }
  }
}

// Cuts the texture coordinates by the same fraction as the area, so the sprite is uncovered
// gradually instead of being squashed. An amount of 0 adds no triangles.
void Image::BuildFilled(UiGeometry& out, Vec2 lo, Vec2 hi, Vec2 uv0, Vec2 uv1, uint32_t c) const {
  float a = math::Clamp01(_fillAmount);
  if (a <= 0) return;
  Vec2 size = hi - lo, uvSize = uv1 - uv0;
  switch (_fillMethod) {
    case FillMethod::Horizontal:
      if (_fillOrigin == 1) {
        out.Quad({hi.x - size.x * a, lo.y}, hi, {uv1.x - uvSize.x * a, uv0.y}, uv1, c);
      } else {
        out.Quad(lo, {lo.x + size.x * a, hi.y}, uv0, {uv0.x + uvSize.x * a, uv1.y}, c);
      }
      return;
    case FillMethod::Vertical:
      if (_fillOrigin == 1) {
        out.Quad({lo.x, hi.y - size.y * a}, hi, {uv0.x, uv1.y - uvSize.y * a}, uv1, c);
      } else {
        out.Quad(lo, {hi.x, lo.y + size.y * a}, uv0, {uv1.x, uv0.y + uvSize.y * a}, c);
      }
      return;
    case FillMethod::Radial360: {
      // A full turn needs no fan, whose first and last edge points would coincide.
      if (a >= 1) {
        out.Quad(lo, hi, uv0, uv1, c);
        return;
      }
      // Angles in the rectangle's unit square [-1, 1]^2, from the starting side's middle.
      static const float kStart[4] = {-90, 0, 90, 180};
      // The clamp keeps an origin outside 0..3 from reading past the table.
      float start = kStart[std::clamp(_fillOrigin, 0, 3)];
      // Angles grow anticlockwise with y upwards, so a clockwise fill sweeps negatively.
      float sweep = 360.0f * a * (_fillClockwise ? -1.0f : 1.0f);
      Vec2 mid = (lo + hi) * 0.5f, half = size * 0.5f;
      Vec2 uvMid = (uv0 + uv1) * 0.5f, uvHalf = uvSize * 0.5f;
      auto at = [&](float deg) {
        float rad = deg * math::kDeg2Rad;
        Vec2 d(std::cos(rad), std::sin(rad));
        // Dividing by the larger component moves the point from the unit circle out to the
        // square's edge: 45 degrees goes from about (0.71, 0.71) to (1, 1). The same q then scales
        // both position and texture coordinates.
        Vec2 q = d / std::max(std::abs(d.x), std::abs(d.y));
        return DrawVertex{{mid.x + q.x * half.x, mid.y + q.y * half.y, 0}, uvMid + q * uvHalf, c};
      };
      std::vector<DrawVertex> poly;
      // The centre goes first because Fan joins each triangle to the first vertex. Past half a
      // turn the outline is no longer convex, but triangles from the centre still cover it without
      // overlapping.
      poly.push_back({{mid.x, mid.y, 0}, uvMid, c});
      poly.push_back(at(start));
      // Corners crossed on the way, in order.
      float end = start + sweep;
      float step = sweep < 0 ? -90.0f : 90.0f;
      // Finds the first corner from the start in the sweep's direction; corners lie at 45 degrees
      // plus multiples of 90. Clockwise from the top (90) with an amount of 0.5 ends at -90 and
      // crosses 45 and -45, so the polygon has 5 points and covers the right half.
      float corner = sweep < 0 ? std::floor((start - 45.0f) / 90.0f) * 90.0f + 45.0f
                               : std::ceil((start - 45.0f) / 90.0f) * 90.0f + 45.0f;
      if (corner == start) corner += step;
      // The strict comparisons leave out a corner that falls exactly on the end, since the end
      // point is added separately below.
      while ((sweep < 0 && corner > end) || (sweep > 0 && corner < end)) {
        poly.push_back(at(corner));
        corner += step;
      }
      poly.push_back(at(end));
      out.Fan(poly);
      return;
    }
  }
}

}  // namespace vd
