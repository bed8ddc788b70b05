/*
 * Paints cube models and small labels straight into an image on the CPU. DrawCubes builds a camera
 * basis, records the occupied lattice cells, then projects the exposed faces to parallelograms and
 * fills them pixel by pixel against a depth buffer. That buffer lives for one call, so a second
 * DrawCubes on the same image paints over the first whatever their depths. DrawLabel looks
 * characters up in the glyph table and draws their dots with FillRect, which does the clipping.
 */
#include "contentgen/raster.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace contentgen {
namespace {

using vd::Vec2;
using vd::Vec3;

struct Basis {
  Vec3 right, up, forward;  // forward points from the camera into the scene
};

// With yaw and pitch 0, forward is (0, 0, -1) and right comes out as (-1, 0, 0), so the figure's
// -x side appears on the right of the image. Pitch has to stay short of 90 degrees either way,
// where forward lines up with the y axis and the cross product loses its direction.
Basis MakeBasis(const CubeView& v) {
  const float yaw = v.yaw * vd::math::kDeg2Rad, pitch = v.pitch * vd::math::kDeg2Rad;
  // Direction from the model toward the camera.
  const Vec3 toCamera(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  Basis b;
  b.forward = -toCamera;
  // Left-handed: right = up x forward, up = forward x right.
  b.right = glm::normalize(glm::cross(Vec3(0, 1, 0), b.forward));
  b.up = glm::cross(b.forward, b.right);
  return b;
}

// Packs three rounded lattice indices into 21 bits apiece; the 2^20 offset keeps negative ones
// from spilling into the neighbouring fields, for indices from -1048576 to 1048575. Rounding lets
// centres slightly off the lattice still match.
int64_t CellKey(Vec3 p, float size) {
  const auto q = [&](float v) { return static_cast<int64_t>(std::lround(v / size)) + (1 << 20); };
  return (q(p.x) << 42) | (q(p.y) << 21) | q(p.z);
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255)); }

// Fifteen characters read row by row, three to a row: 'L' is four rows of `#..` and then `###`.
const char* Glyph(char c) {
  static const char* letters[26] = {
      ".#.#.#####.##.#", "##.#.###.#.###.", ".###..#..#...##", "##.#.##.##.###.", "####..##.#..###", "####..##.#..#..",
      ".###..#.##.#.##", "#.##.#####.##.#", "###.#..#..#.###", "..#..#..##.#.#.", "#.##.###.#.##.#", "#..#..#..#..###",
      "#.########.##.#", "####.##.##.##.#", "####.##.##.####", "##.#.###.#..#..", ".#.#.##.###..##", "##.#.###.#.##.#",
      ".###...#...###.", "###.#..#..#..#.", "#.##.##.##.####", "#.##.##.##.#.#.", "#.##.########.#", "#.##.#.#.#.##.#",
      "#.##.#.#..#..#.", "###..#.#.#..###"};
  static const char* digits[10] = {"####.##.##.####", ".#.##..#..#.###", "###..#####..###", "###..####..####",
                                   "#.##.####..#..#", "####..###..####", "####..####.####", "###..#..#..#..#",
                                   "####.#####.####", "####.####..####"};
  if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
  if (c >= '0' && c <= '9') return digits[c - '0'];
  return nullptr;
}

}  // namespace

void FillRect(Image& target, int x, int y, int w, int h, Rgba color) {
  for (int py = std::max(0, y); py < std::min(target.height, y + h); ++py)
    for (int px = std::max(0, x); px < std::min(target.width, x + w); ++px) target.At(px, py) = color;
}

void Blit(Image& target, const Image& source, int x, int y) {
  for (int sy = 0; sy < source.height; ++sy)
    for (int sx = 0; sx < source.width; ++sx) {
      const int tx = x + sx, ty = y + sy;
      if (tx >= 0 && ty >= 0 && tx < target.width && ty < target.height) target.At(tx, ty) = source.At(sx, sy);
    }
}

int LabelWidth(std::string_view text, int scale) {
  // Three columns plus a gap per character, less the last gap: two characters at scale 2 give 16 -
  // 2 = 14.
  return text.empty() ? 0 : static_cast<int>(text.size()) * 4 * scale - scale;
}

void DrawLabel(Image& target, std::string_view text, int x, int y, int scale, Rgba color) {
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    const char* g = Glyph(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
    // A skipped character still takes up its width, as x comes from the index i.
    if (!g) continue;
    const size_t n = std::char_traits<char>::length(g);
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col) {
        const size_t at = static_cast<size_t>(row * 3 + col);
        if (at < n && g[at] == '#')
          FillRect(target, x + (static_cast<int>(i) * 4 + col) * scale, y + row * scale, scale, scale, color);
      }
  }
}

void DrawCubes(Image& target, const std::vector<Vec3>& centres, const std::vector<vd::Color>& colors, float cubeSize,
               const CubeView& view) {
  const Basis basis = MakeBasis(view);
  std::vector<float> depth(target.pixels.size(), std::numeric_limits<float>::infinity());
  std::unordered_set<int64_t> occupied;
  for (const Vec3& c : centres) occupied.insert(CellKey(c, cubeSize));

  auto project = [&](Vec3 p) {
    return Vec2(view.originPixel.x + glm::dot(p, basis.right) * view.pixelsPerUnit,
                view.originPixel.y - glm::dot(p, basis.up) * view.pixelsPerUnit);
  };
  const float h = cubeSize * 0.5f;
  // Rim width of about 1.2 pixels as a fraction of the face: a 10-pixel cube gives 0.12, a 5-pixel
  // one 0.24, cut to 0.2.
  const float edge = std::clamp(1.2f / (cubeSize * view.pixelsPerUnit), 0.04f, 0.2f);

  for (size_t i = 0; i < centres.size(); ++i) {
    const Vec3 c = centres[i];
    const vd::Color col = i < colors.size() ? colors[i] : vd::Color::Magenta();
    for (int axis = 0; axis < 3; ++axis)
      for (int sign = -1; sign <= 1; sign += 2) {
        Vec3 n(0);
        n[axis] = static_cast<float>(sign);
        if (glm::dot(n, basis.forward) >= 0) continue;                      // facing away
        if (occupied.count(CellKey(c + n * cubeSize, cubeSize))) continue;  // buried
        Vec3 e1(0), e2(0);
        e1[(axis + 1) % 3] = cubeSize;
        e2[(axis + 2) % 3] = cubeSize;
        const Vec3 corner = c + n * h - 0.5f * e1 - 0.5f * e2;
        const Vec2 o = project(corner);
        const Vec2 a = project(corner + e1) - o, b = project(corner + e2) - o;
        const float det = a.x * b.y - a.y * b.x;
        // Faces seen almost edge-on have next to no area, and the divisions by det below would
        // blow up.
        if (std::abs(det) < 1e-3f) continue;
        const float d0 = glm::dot(corner, basis.forward);
        const float da = glm::dot(e1, basis.forward), db = glm::dot(e2, basis.forward);
        const float light = 0.58f + 0.42f * std::max(0.0f, glm::dot(n, view.lightDirection));
        const Vec2 lo = glm::min(glm::min(o, o + a), glm::min(o + b, o + a + b));
        const Vec2 hi = glm::max(glm::max(o, o + a), glm::max(o + b, o + a + b));
        const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)));
        const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
        const int x1 = std::min(target.width - 1, static_cast<int>(std::ceil(hi.x)));
        const int y1 = std::min(target.height - 1, static_cast<int>(std::ceil(hi.y)));
        for (int py = y0; py <= y1; ++py)
          for (int px = x0; px <= x1; ++px) {
            const Vec2 q = Vec2(px + 0.5f, py + 0.5f) - o;
            // Solves q = s * a + t * b; dividing by the signed det makes either winding work.
            const float s = (q.x * b.y - q.y * b.x) / det;
            const float t = (a.x * q.y - a.y * q.x) / det;
            if (s < 0 || s > 1 || t < 0 || t > 1) continue;
            // Depth is linear over the face since the projection is orthographic.
            const float z = d0 + s * da + t * db;
            float& zbuf = depth[static_cast<size_t>(py) * target.width + px];
            // The small margin lets the first face drawn win a near tie.
            if (z >= zbuf - 1e-5f) continue;
            zbuf = z;
            const bool rim = std::min({s, 1 - s, t, 1 - t}) < edge;
            const float f = light * (rim ? 0.78f : 1.0f);
            target.At(px, py) = {ToByte(col.r * f), ToByte(col.g * f), ToByte(col.b * f), 255};
          }
      }
  }
}

}  // namespace contentgen
