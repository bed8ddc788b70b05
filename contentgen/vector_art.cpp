/*
 * Describes shapes as functions that give a signed distance in pixels, negative inside, and paints
 * as functions that give a colour at a point, then rasterises both into a float canvas. Combining
 * functions wrap other shapes in a new closure, so nothing is evaluated until a draw call samples
 * pixel centres. Each draw blends over what is already there, so call order is layer order, and a
 * mask cuts only what was drawn before it. The canvas holds colours premultiplied by alpha until
 * the final conversion to bytes.
 */
#include "contentgen/vector_art.h"

#include <algorithm>
#include <cmath>

namespace contentgen::art {
namespace {

float Saturate(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Colour at t in [0, 1] between two colours.
Color Between(Color a, Color b, float t) { return vd::Lerp(a, b, Saturate(t)); }

}  // namespace

Color Hex(uint32_t rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// A factor above 1 brightens, with each channel clamped at 1; alpha is kept.
Color Shade(Color c, float k) { return {Saturate(c.r * k), Saturate(c.g * k), Saturate(c.b * k), c.a}; }
// Moves each channel toward white: 0.2 with t = 0.5 becomes 0.6. The result is not clamped, so t
// belongs in [0, 1].
Color Tint(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// --- shapes ------------------------------------------------------------------------------------

Sdf Circle(Vec2 c, float r) {
  return [c, r](Vec2 p) { return glm::length(p - c) - r; };
}

Sdf Ellipse(Vec2 c, Vec2 radii) {
  // Scaled circle distance, corrected by the local stretch: close enough for anti-aliasing.
  return [c, radii](Vec2 p) {
    Vec2 q = (p - c) / radii;
    float k = glm::length(q);
    // The gradient below divides by k, so the exact centre is answered directly with the distance
    // to the nearest side.
    if (k == 0) return -std::min(radii.x, radii.y);
    Vec2 grad = q / (radii * k);
    // With radii (20, 10) and a point 22 to the right of the centre, k is 1.1 and the gradient
    // 0.05, which gives 0.1 / 0.05 = 2 pixels outside.
    return (k - 1.0f) / std::max(glm::length(grad), 1e-6f);
  };
}

Sdf Box(Vec2 c, Vec2 half, float radius) {
  // A radius larger than a half side would break the corners, so it is capped: half (10, 5) with
  // radius 20 gets 5, a pill.
  radius = std::min({radius, half.x, half.y});
  return [c, half, radius](Vec2 p) {
    Vec2 q = glm::abs(p - c) - half + Vec2(radius);
    // The first term measures points beyond the inner box, the second is negative only within it;
    // taking off the radius rounds the corners.
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  };
}

Sdf Capsule(Vec2 a, Vec2 b, float r) {
  return [a, b, r](Vec2 p) {
    Vec2 pa = p - a, ba = b - a;
    // Clamping h keeps the nearest point on the segment, which makes the round ends. The floor on
    // the divisor lets a == b work as a circle.
    float h = Saturate(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f));
    return glm::length(pa - ba * h) - r;
  };
}

Sdf Polygon(std::vector<Vec2> v) {
  return [v = std::move(v)](Vec2 p) {
    size_t n = v.size();
    if (n < 3) return 1e9f;
    float d = glm::dot(p - v[0], p - v[0]);
    // The sign starts as outside and flips at each edge crossed by a horizontal ray from p, so
    // winding direction does not matter and self-overlaps follow the even-odd rule.
    float s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
      Vec2 e = v[j] - v[i], w = p - v[i];
      Vec2 b = w - e * Saturate(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-12f));
      d = std::min(d, glm::dot(b, b));
      bool c0 = p.y >= v[i].y, c1 = p.y<v[j].y, c2 = e.x * w.y> e.y * w.x;
      if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) s = -s;
    }
    // Squared distances are compared in the loop, so a single root is enough here.
    return s * std::sqrt(d);
  };
}

// hw is half the band's thickness, measured to either side of radius r.
Sdf Ring(Vec2 c, float r, float hw) {
  return [c, r, hw](Vec2 p) { return std::abs(glm::length(p - c) - r) - hw; };
}

Sdf Star(Vec2 c, int points, float outer, float inner, float rot) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    // Outer and inner corners alternate; five points give steps of 36 degrees. The -90 puts the
    // first tip toward smaller y when rot is 0.
    float a = (rot - 90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * vd::math::kDeg2Rad;
    float r = i % 2 == 0 ? outer : inner;
    v.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
  }
  return Polygon(std::move(v));
}

Sdf Union(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::min(a(p), b(p)); };
}

Sdf Union(std::vector<Sdf> all) {
  return [all = std::move(all)](Vec2 p) {
    // An empty list keeps this huge distance and so draws nothing.
    float d = 1e9f;
    for (const Sdf& s : all) d = std::min(d, s(p));
    return d;
  };
}

Sdf Subtract(Sdf from, Sdf cut) {
  // Negating a distance swaps inside and outside, so this is the overlap of the first shape with
  // everything outside the second.
  return [a = std::move(from), b = std::move(cut)](Vec2 p) { return std::max(a(p), -b(p)); };
}

Sdf Intersect(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), b(p)); };
}

Sdf Offset(Sdf s, float by) {
  // A positive amount grows the shape, a negative one shrinks it.
  return [s = std::move(s), by](Vec2 p) { return s(p) - by; };
}

Sdf Translate(Sdf s, Vec2 by) {
  return [s = std::move(s), by](Vec2 p) { return s(p - by); };
}

Sdf Rotate(Sdf s, Vec2 c, float degrees) {
  // The sample point is turned backwards, which turns the shape forwards: positive degrees go from
  // +x toward +y.
  float a = -degrees * vd::math::kDeg2Rad;
  float cs = std::cos(a), sn = std::sin(a);
  return [s = std::move(s), c, cs, sn](Vec2 p) {
    Vec2 q = p - c;
    return s(c + Vec2(q.x * cs - q.y * sn, q.x * sn + q.y * cs));
  };
}

Sdf Wedge(Vec2 c, float a0, float a1) {
  // Between two rays from the centre, worked out with y up; spans below 180 degrees.
  float r0 = a0 * vd::math::kDeg2Rad, r1 = a1 * vd::math::kDeg2Rad;
  Vec2 d0(std::cos(r0), std::sin(r0)), d1(std::cos(r1), std::sin(r1));
  return [c, d0, d1](Vec2 p) {
    Vec2 q(p.x - c.x, c.y - p.y);
    float left0 = d0.x * q.y - d0.y * q.x;  // > 0: counter-clockwise of the first ray
    float left1 = d1.x * q.y - d1.y * q.x;  // < 0: clockwise of the second
    // Inside both half-planes is inside the wedge. For angles 0 to 90 and a point 3 right and 4
    // up, left0 is 4 and left1 is -3, giving -3, inside.
    return std::max(-left0, left1);
  };
}

// --- paints ------------------------------------------------------------------------------------

Paint Solid(Color c) {
  return [c](Vec2) { return c; };
}

Paint VerticalGradient(float y0, Color c0, float y1, Color c1) {
  // The position is clamped, so points beyond either end keep that end's colour. The two ends must
  // differ.
  return [=](Vec2 p) { return Between(c0, c1, (p.y - y0) / (y1 - y0)); };
}

Paint HorizontalGradient(float x0, Color c0, float x1, Color c1) {
  return [=](Vec2 p) { return Between(c0, c1, (p.x - x0) / (x1 - x0)); };
}

Paint RadialGradient(Vec2 c, float r0, Color c0, float r1, Color c1) {
  return [=](Vec2 p) { return Between(c0, c1, (glm::length(p - c) - r0) / (r1 - r0)); };
}

// --- canvas ------------------------------------------------------------------------------------

Canvas::Canvas(int w, int h) : _width(w), _height(h), _px(static_cast<size_t>(w) * h, Color{0, 0, 0, 0}) {}

void Canvas::Over(int x, int y, Color c, float coverage) {
  float a = Saturate(c.a * coverage);
  if (a <= 0) return;
  Color& d = _px[static_cast<size_t>(y) * _width + x];
  // The stored colour is premultiplied: white at alpha 0.5 over a clear pixel stores 0.5 in all
  // four channels, and a second coat makes them 0.75.
  d = {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a), a + d.a * (1 - a)};
}

void Canvas::Fill(const Sdf& shape, const Paint& paint, float opacity) {
  for (int y = 0; y < _height; ++y) {
    for (int x = 0; x < _width; ++x) {
      Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // Turns distance into a one-pixel soft edge: -0.5 is fully covered, 0 is half and 0.25 is a
      // quarter. This relies on shapes returning distances in pixels.
      float cov = Saturate(0.5f - shape(p));
      if (cov > 0) Over(x, y, paint(p), cov * opacity);
    }
  }
}

void Canvas::Stroke(const Sdf& shape, float width, Color color) {
  float hw = width * 0.5f;
  // The band is centred on the outline, so half the width lies outside the shape. Holding the
  // shape by reference works because Fill is done before this returns.
  Fill([&shape, hw](Vec2 p) { return std::abs(shape(p)) - hw; }, color);
}

void Canvas::Shadow(const Sdf& shape, Vec2 offset, float blur, Color color) {
  // The floor keeps sigma above zero, since it is a divisor below; a blur of 0 still gives a
  // slightly soft edge.
  float sigma = std::max(blur, 0.5f) * 0.5f;
  for (int y = 0; y < _height; ++y) {
    for (int x = 0; x < _width; ++x) {
      Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // A blurred edge: the share of a Gaussian that falls inside the shape.
      float cov = 0.5f * std::erfc(shape(p - offset) / (sigma * 1.41421356f));
      if (cov > 1e-3f) Over(x, y, color, cov);
    }
  }
}

void Canvas::Mask(const Sdf& shape) {
  for (int y = 0; y < _height; ++y) {
    for (int x = 0; x < _width; ++x) {
      Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      float cov = Saturate(0.5f - shape(p));
      Color& d = _px[static_cast<size_t>(y) * _width + x];
      // All four channels scale together, as premultiplied colour requires.
      d = {d.r * cov, d.g * cov, d.b * cov, d.a * cov};
    }
  }
}

Image Canvas::ToImage() const {
  Image out(_width, _height, Rgba{0, 0, 0, 0});
  auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255)); };
  // Straight colours, and for fully clear pixels the colour of the nearest drawn ones, spread
  // a few pixels outward, so that filtering at the shapes' edges blends toward their own colour.
  std::vector<Color> straight(_px.size(), Color{0, 0, 0, 0});
  std::vector<uint8_t> known(_px.size(), 0);
  for (size_t i = 0; i < _px.size(); ++i) {
    const Color& c = _px[i];
    // Fainter pixels would round to alpha 0 anyway, and dividing by so small an alpha is
    // unreliable, so they take a neighbour's colour instead.
    if (c.a > 1.0f / 512.0f) {
      straight[i] = {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
      known[i] = 1;
    }
  }
  for (int pass = 0; pass < 4; ++pass) {
    // Each pass reads the old arrays and writes copies, so colour advances exactly one pixel per
    // pass, diagonals included, whatever the scan order.
    std::vector<uint8_t> next = known;
    std::vector<Color> spread = straight;
    for (int y = 0; y < _height; ++y) {
      for (int x = 0; x < _width; ++x) {
        size_t i = static_cast<size_t>(y) * _width + x;
        if (known[i]) continue;
        Color sum{0, 0, 0, 0};
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= _width || ny >= _height) continue;
            size_t j = static_cast<size_t>(ny) * _width + nx;
            if (!known[j]) continue;
            sum = {sum.r + straight[j].r, sum.g + straight[j].g, sum.b + straight[j].b, 0};
            ++n;
          }
        }
        if (n) {
          spread[i] = {sum.r / n, sum.g / n, sum.b / n, 0};
          next[i] = 1;
        }
      }
    }
    straight = std::move(spread);
    known = std::move(next);
  }
  for (size_t i = 0; i < _px.size(); ++i) {
    const Color& c = straight[i];
    // Alpha comes from the canvas, not the spread copy, so the filled-in pixels stay invisible.
    out.pixels[i] = {byte(c.r), byte(c.g), byte(c.b), byte(_px[i].a)};
  }
  return out;
}

}  // namespace contentgen::art
