// Vector drawing for the generated UI sprites: shapes as signed distance functions (pixels,
// negative inside, y down as in the image), painted onto a float canvas with analytic
// anti-aliasing, soft shadows, strokes and gradients, then written as straight-alpha RGBA
// with colours bled into the transparent pixels (so bilinear sampling shows no dark fringes).
#pragma once

#include "contentgen/image.h"
#include "engine/core/math.h"

#include <functional>
#include <vector>

namespace contentgen::art {

using vd::Color;
using vd::Vec2;

using Sdf = std::function<float(Vec2)>;
using Paint = std::function<Color(Vec2)>;

// --- colours ---
Color Hex(uint32_t rgb, float alpha = 1.0f);
// Channels times k (k < 1 darker), alpha kept.
Color Shade(Color c, float k);
// Toward white by t.
Color Tint(Color c, float t);
Color WithAlpha(Color c, float a);

// --- shapes ---
Sdf Circle(Vec2 centre, float radius);
Sdf Ellipse(Vec2 centre, Vec2 radii);
// A box with rounded corners: centre, half size, corner radius.
Sdf Box(Vec2 centre, Vec2 half, float radius = 0);
Sdf Capsule(Vec2 a, Vec2 b, float radius);
// Any simple polygon (either winding).
Sdf Polygon(std::vector<Vec2> points);
Sdf Ring(Vec2 centre, float radius, float halfWidth);
// A regular star: points, outer and inner radius, the first point straight up.
Sdf Star(Vec2 centre, int points, float outer, float inner, float rotationDegrees = 0);
Sdf Union(Sdf a, Sdf b);
Sdf Union(std::vector<Sdf> all);
Sdf Subtract(Sdf from, Sdf cut);
Sdf Intersect(Sdf a, Sdf b);
// Grows (positive) or shrinks the shape; growing a polygon rounds its corners.
Sdf Offset(Sdf s, float by);
Sdf Translate(Sdf s, Vec2 by);
// Turned about a centre, degrees clockwise on the image.
Sdf Rotate(Sdf s, Vec2 centre, float degrees);
// The shape between angles a0 and a1 (degrees, counter-clockwise from +x with y up) of a
// circle around the centre: a pie slice when intersected with a disc.
Sdf Wedge(Vec2 centre, float a0Degrees, float a1Degrees);

// --- paints ---
Paint Solid(Color c);
// From c0 at y0 to c1 at y1 (clamped).
Paint VerticalGradient(float y0, Color c0, float y1, Color c1);
Paint HorizontalGradient(float x0, Color c0, float x1, Color c1);
Paint RadialGradient(Vec2 centre, float r0, Color c0, float r1, Color c1);

class Canvas {
 public:
  Canvas(int width, int height);
  int Width() const { return _width; }
  int Height() const { return _height; }

  void Fill(const Sdf& shape, const Paint& paint, float opacity = 1.0f);
  void Fill(const Sdf& shape, Color color) { Fill(shape, Solid(color)); }
  // A line of `width` centred on the shape's outline.
  void Stroke(const Sdf& shape, float width, Color color);
  // A blurred copy of the shape (a drop shadow or a glow), `blur` pixels soft.
  void Shadow(const Sdf& shape, Vec2 offset, float blur, Color color);
  // Replaces the alpha of what is drawn by alpha x coverage of the shape (a mask).
  void Mask(const Sdf& shape);

  Image ToImage() const;

 private:
  void Over(int x, int y, Color c, float coverage);
  int _width, _height;
  std::vector<Color> _px;  // premultiplied
};

}  // namespace contentgen::art
