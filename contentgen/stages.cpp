// Sections: cube models and their meshes, palettes, the pieces (floor, props, backdrop,
// cliffs, winter cliffs, traps), the prefab and the files.
#include "contentgen/stages.h"

#include "contentgen/export.h"
#include "contentgen/load_forms.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

namespace contentgen {
namespace {

using game::TypeMap;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

// --- cube models and their meshes -------------------------------------------------------

uint32_t Hash3(int x, int y, int z, uint32_t salt = 0) {
  // The casts to unsigned make negative cell numbers wrap in a defined way, and the products are
  // xored because * binds tighter than ^. There is no state, so a cell hashes to the same value
  // whatever the order of calls, and repeated runs produce the same models.
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(z) * 83492791u ^ salt * 2654435761u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// 0..1 from a cell, stable for the same cell and salt.
float Noise(int x, int y, int z, uint32_t salt = 0) { return (Hash3(x, y, z, salt) % 10007u) / 10006.0f; }

// Works on the three 8-bit channels of 0xRRGGBB and drops anything above them. Adding 0.5 before
// the cast rounds to nearest, and the clamp stops a bright channel from spilling into its
// neighbour: 255 * 1.05 would be 267 and becomes 255.
uint32_t Scale(uint32_t rgb, float f) {
  auto ch = [&](int shift) {
    return static_cast<uint32_t>(std::clamp(static_cast<int>(((rgb >> shift) & 0xFF) * f + 0.5f), 0, 255)) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}

// t = 0 gives a and t = 1 gives b, channel by channel: 200 and 100 at t = 0.25 give 175. The clamp
// matters when t lies outside 0..1.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
  auto ch = [&](int shift) {
    const float va = static_cast<float>((a >> shift) & 0xFF), vb = static_cast<float>((b >> shift) & 0xFF);
    return static_cast<uint32_t>(std::clamp(static_cast<int>(va + (vb - va) * t + 0.5f), 0, 255)) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}

// Coloured cells on a grid of one cell size; cell (x, y, z) spans [x, x + 1) * size.
class CubeModel {
 public:
  // The size must be greater than zero, since ToCell divides by it.
  explicit CubeModel(float cell) : _cell(cell) {}

  float Cell() const { return _cell; }
  // Floor, not a plain cast, so that negative positions also round down: -0.3 on a 0.5 grid is
  // cell -1. The small addition catches borders that division leaves a hair short, so 2.9999998
  // counts as cell 3 and not 2.
  int ToCell(float world) const { return static_cast<int>(std::floor(world / _cell + 1e-4f)); }
  size_t Count() const { return _cells.size(); }
  // Leaves out the faces that look down: the undersides of a floor nobody sees from below.
  void SkipUndersides() { _skipUndersides = true; }

  // `jitter`: each cube's shade varies by up to this fraction, so flat areas read as cubes.
  void Set(int x, int y, int z, uint32_t rgb, float jitter = 0.05f) {
    // Maps the noise from 0..1 to -1..1, so a jitter of 0.05 scales the colour by 0.95 to 1.05 and
    // a jitter of 0 keeps it exact. The shade depends on the cell alone.
    const float f = 1.0f + (Noise(x, y, z, 7) * 2.0f - 1.0f) * jitter;
    // Replaces a cube that is already there, so where two shapes overlap the one drawn later wins.
    // The drawing order in the builders below therefore matters.
    _cells[{x, y, z}] = Scale(rgb, f);
  }
  void Erase(int x, int y, int z) { _cells.erase({x, y, z}); }
  bool Has(int x, int y, int z) const { return _cells.count({x, y, z}) != 0; }

  // Every cube's centre and colour.
  StageCubes Cubes() const {
    StageCubes out;
    out.cubeSize = _cell;
    // Lists buried cubes as well, and SkipUndersides has no effect here; both kinds of culling
    // belong to MeshJson.
    for (const auto& [key, rgb] : _cells) {
      const auto [x, y, z] = key;
      out.centres.push_back((vd::Vec3(x, y, z) + 0.5f) * _cell);
      out.colors.push_back({((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1});
    }
    return out;
  }

  // Cells whose centres fall inside the world-space box [lo, hi).
  template <class Fn>
  void Fill(vd::Vec3 a, vd::Vec3 b, Fn&& colour) {
    // The corners may come in any order. Cactus depends on this: its mirrored arms pass the larger
    // x first.
    const vd::Vec3 lo = glm::min(a, b), hi = glm::max(a, b);
    for (int x = ToCell(lo.x); (x + 0.5f) * _cell < hi.x; ++x)
      for (int y = ToCell(lo.y); (y + 0.5f) * _cell < hi.y; ++y)
        for (int z = ToCell(lo.z); (z + 0.5f) * _cell < hi.z; ++z) {
          // The first cell on each axis contains the low border, but its centre may lie before it.
          // Testing centres against a half-open range makes a box 0.25 wide exactly one cell thick
          // on a 0.25 grid, wherever it stands, which is how trunks and arms stay slim.
          if ((x + 0.5f) * _cell < lo.x || (y + 0.5f) * _cell < lo.y || (z + 0.5f) * _cell < lo.z) continue;
          Set(x, y, z, colour(x, y, z));
        }
  }
  void FillSolid(vd::Vec3 a, vd::Vec3 b, uint32_t rgb) {
    Fill(a, b, [&](int, int, int) { return rgb; });
  }
  // Cells whose centres are inside the ellipsoid.
  template <class Fn>
  void Blob(vd::Vec3 centre, vd::Vec3 radii, Fn&& colour) {
    // Scans the ellipsoid's bounding box; the distance test below rejects the corners. No radius
    // may be zero, because the offset is divided by them.
    for (int x = ToCell(centre.x - radii.x); (x + 0.5f) * _cell < centre.x + radii.x; ++x)
      for (int y = ToCell(centre.y - radii.y); (y + 0.5f) * _cell < centre.y + radii.y; ++y)
        for (int z = ToCell(centre.z - radii.z); (z + 0.5f) * _cell < centre.z + radii.z; ++z) {
          const vd::Vec3 p = (vd::Vec3(x, y, z) + 0.5f) * _cell;
          // The offset in units of the radii: each component runs from -1 to 1 inside the shape,
          // whatever its size. The colour callbacks receive it and use d.y to find the upper part.
          const vd::Vec3 d = (p - centre) / radii;
          if (glm::dot(d, d) <= 1.0f) Set(x, y, z, colour(x, y, z, d));
        }
  }

  // The mesh: per cube face without a neighbour on that side, four corners in the cube's
  // colour, wound clockwise seen from outside.
  ordered_json MeshJson() const {
    ordered_json positions = ordered_json::array(), colors = ordered_json::array(), indices = ordered_json::array();
    static const std::array<glm::ivec3, 6> kDirs = {glm::ivec3(1, 0, 0),  glm::ivec3(-1, 0, 0), glm::ivec3(0, 1, 0),
                                                    glm::ivec3(0, -1, 0), glm::ivec3(0, 0, 1),  glm::ivec3(0, 0, -1)};
    uint32_t next = 0;
    for (const auto& [key, rgb] : _cells) {
      const auto [x, y, z] = key;
      const std::string hex = fmt::format("#{:06X}", rgb);
      for (const glm::ivec3& d : kDirs) {
        // A face between two touching cubes can't be seen, so neither cube emits it. Removing a
        // cell therefore exposes the faces of its neighbours in the next mesh.
        if (_cells.count({x + d.x, y + d.y, z + d.z})) continue;
        if (_skipUndersides && d.y < 0) continue;
        // The face's plane and its two in-plane axes.
        const glm::ivec3 n = d;
        // u and v are the two axes other than the normal's: y and z for an x face, x and z for a y
        // face, x and y for a z face.
        const glm::ivec3 u = n.x ? glm::ivec3(0, 1, 0) : glm::ivec3(1, 0, 0);
        const glm::ivec3 v = n.z ? glm::ivec3(0, 1, 0) : (n.x ? glm::ivec3(0, 0, 1) : glm::ivec3(0, 0, 1));
        // Faces on the positive side lie one cell further along the normal: for cube (2, 0, 0) the
        // +x face is at x = 3 and the -x face at x = 2.
        const glm::ivec3 base = glm::ivec3(x, y, z) + glm::max(n, glm::ivec3(0));
        const std::array<glm::ivec3, 4> corners = {base, base + u, base + u + v, base + v};
        for (const glm::ivec3& c : corners) {
          // Corners are repeated for each face, not shared between cubes, since neighbouring cubes
          // differ in colour.
          positions.push_back({c.x * _cell, c.y * _cell, c.z * _cell});
          colors.push_back(hex);
        }
        // Clockwise from the front in a left-handed world: the cross product of the first
        // two edges points along the face's outward normal.
        const glm::vec3 e1 = glm::vec3(corners[1] - corners[0]), e2 = glm::vec3(corners[2] - corners[0]);
        // Opposite faces use the same u and v, so their cross product points outward on one and
        // inward on the other. For x faces y cross z is +x: the +x face keeps the corner order and
        // the -x face takes the reversed one. Without this check half of the faces would be wound
        // the wrong way.
        const bool along = glm::dot(glm::cross(e1, e2), glm::vec3(n)) > 0;
        if (along) {
          indices.insert(indices.end(), {next, next + 1, next + 2, next, next + 2, next + 3});
        } else {
          indices.insert(indices.end(), {next, next + 2, next + 1, next, next + 3, next + 2});
        }
        // Must advance by the four corners just pushed, as the indices count from the face's first
        // corner.
        next += 4;
      }
    }
    return {{"type", "Mesh"},
            {"positions", std::move(positions)},
            {"colors", std::move(colors)},
            {"indices", std::move(indices)}};
  }

 private:
  float _cell;
  bool _skipUndersides = false;
  // Ordered by x, then y, then z, so the written cubes and faces come in the same order however
  // the model was built.
  std::map<std::tuple<int, int, int>, uint32_t> _cells;
};

// --- palettes ----------------------------------------------------------------------------

struct Palette {
  // PaletteOf fills these thirteen colours by position. Adding or moving a field means changing
  // each of its lists in the same way, or colours shift silently to the wrong use.
  uint32_t top, topAlt, lane, soil, soilDeep;
  uint32_t rock, rockAlt, rockTop;
  uint32_t farGround, mountain, mountainTop;
  uint32_t post, postAlt;
};

Palette PaletteOf(TypeMap map) {
  switch (map) {
    case TypeMap::Forest_Summer:
      return {0x5DBB3F, 0x4CA834, 0xC9A66B, 0x8A5A33, 0x6B4226, 0x8D8F93, 0x74777C,
              0x5DBB3F, 0x7BC25A, 0x6E9FC0, 0xE8F0F6, 0x8A5A33, 0xD63A2F};
    case TypeMap::Forest_Winter:
      return {0xE4ECF3, 0xD2DEEA, 0x9FD3EC, 0x8A98A8, 0x6F7D8B, 0x7F8D9C, 0x65727F,
              0xEEF3F8, 0xD8E2EC, 0x8FA9C4, 0xF4F8FB, 0x7A5234, 0x3A7BD5};
    case TypeMap::Desert:
      return {0xE9C97E, 0xDDB96A, 0xD3A85C, 0xC48A4A, 0xA86E36, 0xC9744A, 0xA85A36,
              0xE2B86E, 0xE5C07A, 0xD49060, 0xE8B47A, 0xB07A48, 0xD63A2F};
  }
  // Reached for a value outside the cases above, which then gets the summer colours. Leaving out a
  // default label lets a compiler warn when a new map has no case.
  return PaletteOf(TypeMap::Forest_Summer);
}

// --- the floor ---------------------------------------------------------------------------

constexpr float kLaneHalfDepth = 1.0f;
// Ground, PropSpotFree and the ground collider in StagePrefab all work from these limits, so the
// visible floor and the solid one change together. On the 0.5 grid they give 40 by 27 cells.
constexpr float kFloorMinZ = -4.5f, kFloorMaxZ = 9.0f, kFloorHalfWidth = 10.0f;

CubeModel Ground(TypeMap map) {
  const Palette p = PaletteOf(map);
  CubeModel m(0.5f);
  m.SkipUndersides();
  for (int x = m.ToCell(-kFloorHalfWidth); x < m.ToCell(kFloorHalfWidth); ++x)
    for (int z = m.ToCell(kFloorMinZ); z < m.ToCell(kFloorMaxZ); ++z) {
      const float cx = (x + 0.5f) * 0.5f, cz = (z + 0.5f) * 0.5f;
      // Tests cell centres: the lane is the four rows at z = -0.75, -0.25, 0.25 and 0.75, and 30
      // columns long.
      const bool lane = std::abs(cz) < kLaneHalfDepth && std::abs(cx) < 7.5f;
      // Each pattern has its own salt. Sharing one would make patterns coincide, for instance
      // darker soil under the same cells as the alternate top.
      uint32_t top = Noise(x, 0, z, 3) < 0.35f ? p.topAlt : p.top;
      if (lane) top = Noise(x, 0, z, 5) < 0.25f ? Mix(p.lane, p.top, 0.25f) : p.lane;
      // Winter: patches of ice beside the lane.
      if (map == TypeMap::Forest_Winter && !lane && Noise(x / 3, 0, z / 3, 11) < 0.18f && cz < 5) top = p.lane;
      // Row -1 spans y from -0.5 to 0, so the ground's surface lies at y = 0, where the props
      // start and the collider ends.
      m.Set(x, -1, z, top, lane ? 0.04f : 0.06f);
      m.Set(x, -2, z, Noise(x, -2, z, 9) < 0.3f ? p.soilDeep : p.soil);
      // A low rim of raised ground at the back frames the arena; the sides stay open toward the
      // cameras, which stand out beyond the floor's front corners.
      const float back = cz - 6.5f;
      // Winter has no rim because WinterCliff occupies the same strip, from z = 6.5 to 9.
      if (back > 0 && map != TypeMap::Forest_Winter) {
        // Rises toward the back: the row at z = 6.75 is 1 or 2 cubes high, and the last, at 8.75,
        // has back = 2.25 and reaches 1 to 3.
        const int h = 1 + static_cast<int>(back * 0.6f + Noise(x, 1, z, 13) * 1.4f);
        for (int y = 0; y < h; ++y) m.Set(x, y, z, y == h - 1 ? top : p.soil);
      }
    }
  return m;
}

// --- props ---------------------------------------------------------------------------------

// Where props may stand: off the lane and its traps, and clear of the cliffs' ground.
bool PropSpotFree(vd::Vec3 at, float radius) {
  // With a radius of 0.3 this refuses the strip |z| < 2.2: a spot at z = 0.9 is dropped and one at
  // z = 2.8 passes.
  if (std::abs(at.z) < 1.9f + radius) return false;
  if (std::abs(at.x) > 3.0f && std::abs(at.x) < 7.5f && std::abs(at.z) < 1.9f + radius) return false;
  // Keeps the whole radius on the floor, not just the middle of the prop.
  return std::abs(at.x) < kFloorHalfWidth - radius && at.z > kFloorMinZ + radius && at.z < kFloorMaxZ - radius;
}

void Tree(CubeModel& m, vd::Vec3 at, float scale, uint32_t salt) {
  const float h = 1.4f * scale;
  m.FillSolid(at + vd::Vec3(-0.125f, 0, -0.125f), at + vd::Vec3(0.125f, h, 0.125f), 0x7A4E2D);
  // The crown's centre is 0.55 * scale above the trunk's top while its vertical radius is 0.8 *
  // scale, so the two overlap and no gap opens between them.
  const vd::Vec3 crown = at + vd::Vec3(0, h + 0.55f * scale, 0);
  const uint32_t leaf[] = {0x3F9A3Au, 0x4FB244u, 0x2F8030u};
  m.Blob(crown, vd::Vec3(0.95f, 0.8f, 0.95f) * scale, [&](int x, int y, int z, vd::Vec3 d) {
    // The u suffix is needed: both returns must have the same type for the lambda's return type to
    // be deduced.
    if (d.y > 0.55f) return 0x5CC24Du;  // the sunny top
    return leaf[Hash3(x, y, z, salt) % 3];
  });
  // A smaller lump, off centre, breaks the round outline. It is drawn second and so recolours the
  // crown cells it covers.
  m.Blob(crown + vd::Vec3(0.45f, -0.25f, -0.2f) * scale, vd::Vec3(0.55f) * scale,
         [&](int x, int y, int z, vd::Vec3) { return leaf[Hash3(x, y, z, salt + 1) % 3]; });
}

void Bush(CubeModel& m, vd::Vec3 at, float r, uint32_t salt) {
  // The centre is lower than the vertical radius, so the shape reaches 0.25 * r below the ground
  // and sits in it instead of touching at one point. Rock does the same.
  m.Blob(at + vd::Vec3(0, r * 0.45f, 0), vd::Vec3(r, r * 0.7f, r), [&](int x, int y, int z, vd::Vec3 d) {
    if (Hash3(x, y, z, salt) % 9 == 0 && d.y > 0.2f) return 0xF25C8A;  // a flower
    return Hash3(x, y, z, salt) % 2 ? 0x47A83D : 0x3B9133;
  });
}

void Flowers(CubeModel& m, vd::Vec3 at, uint32_t salt) {
  const uint32_t colours[] = {0xFFD23F, 0xF25C8A, 0xFFFFFF, 0x9B5DE5};
  for (int i = 0; i < 6; ++i) {
    // Offsets stay within 0.6 in x and 0.5 in z. Two of the six may land in one column, where the
    // later one replaces the earlier, so fewer can show.
    const float dx = (Noise(i, 1, 0, salt) - 0.5f) * 1.2f, dz = (Noise(i, 2, 0, salt) - 0.5f) * 1.0f;
    const int x = m.ToCell(at.x + dx), z = m.ToCell(at.z + dz);
    // Stem and bloom go into rows 0 and 1 directly, without using at.y, so the flowers suit ground
    // at y = 0.
    m.Set(x, 0, z, 0x3B9133);
    m.Set(x, 1, z, colours[Hash3(i, 0, 0, salt) % 4], 0.02f);
  }
}

void Rock(CubeModel& m, vd::Vec3 at, float r, const Palette& p, uint32_t salt, uint32_t cap) {
  m.Blob(at + vd::Vec3(0, r * 0.3f, 0), vd::Vec3(r, r * 0.75f, r * 0.85f), [&](int x, int y, int z, vd::Vec3 d) {
    // The caller picks the cap, which lets one shape carry grass, snow or sunlit stone.
    if (d.y > 0.5f) return cap;
    return Hash3(x, y, z, salt) % 3 ? p.rock : p.rockAlt;
  });
}

void Pine(CubeModel& m, vd::Vec3 at, float scale, uint32_t salt) {
  // The trunk follows at.y but the branches and the tip below are placed from y = 0, so at.y has
  // to be 0, as it is for both callers.
  m.FillSolid(at + vd::Vec3(-0.125f, 0, -0.125f), at + vd::Vec3(0.125f, 0.6f * scale, 0.125f), 0x6B4226);
  const int tiers = 4;
  for (int t = 0; t < tiers; ++t) {
    // At scale 1 the tiers start at 0.45, 1.0, 1.55 and 2.1 with radii 1.05, 0.83, 0.61 and 0.39.
    // Each has three layers shrinking to 1, 0.7 and 0.4 of its radius, which gives the stepped
    // outline.
    const float y0 = (0.45f + t * 0.55f) * scale, r = (1.05f - t * 0.22f) * scale;
    for (int ly = 0; ly < 3; ++ly) {
      const float rr = r * (1.0f - ly * 0.3f);
      const float y = y0 + ly * 0.25f;
      // The literal 0.25 here and below is the model's cell size. Pine must be given a model with
      // that grid, or its discs come out misplaced.
      for (int x = m.ToCell(at.x - rr); (x + 0.5f) * 0.25f < at.x + rr; ++x)
        for (int z = m.ToCell(at.z - rr); (z + 0.5f) * 0.25f < at.z + rr; ++z) {
          const float dx = (x + 0.5f) * 0.25f - at.x, dz = (z + 0.5f) * 0.25f - at.z;
          if (dx * dx + dz * dz > rr * rr) continue;
          // The top layer of each tier is all snow and about a third of the middle one, so white
          // thins out downward.
          const bool snow = ly == 2 || (ly == 1 && Hash3(x, t, z, salt) % 3 == 0);
          m.Set(x, m.ToCell(y), z, snow ? 0xF4F8FB : (Hash3(x, ly, z, salt) % 2 ? 0x2E6B45 : 0x245A3A));
        }
    }
  }
  // At scale 1 the last layer is in cell 10 and this is cell 11, so the tip sits directly on it.
  m.Set(m.ToCell(at.x), m.ToCell((0.45f + tiers * 0.55f) * scale + 0.1f), m.ToCell(at.z), 0xF4F8FB);
}

void Cactus(CubeModel& m, vd::Vec3 at, float scale, uint32_t salt) {
  const uint32_t green = 0x4E9A45, dark = 0x3C7E37;
  auto column = [&](vd::Vec3 base, float h) {
    // The remainder can be -1 for negative cells, which still counts as true, so the checks
    // continue unbroken across zero.
    m.Fill(base + vd::Vec3(-0.125f, 0, -0.125f), base + vd::Vec3(0.125f, h, 0.125f),
           [&](int x, int, int z) { return (x + z) % 2 ? green : dark; });
  };
  const float h = 1.9f * scale;
  m.Fill(at + vd::Vec3(-0.25f, 0, -0.25f), at + vd::Vec3(0.25f, h, 0.25f),
         [&](int x, int y, int z) { return (x + z + y / 3) % 2 ? green : dark; });
  // The salt decides which side carries the lower arm; everything below is mirrored through this
  // sign.
  const float side = Noise(0, 0, 0, salt) < 0.5f ? 1.0f : -1.0f;
  // Arms: out a little clear of the trunk, then up.
  const float a1 = h * 0.42f, a2 = h * 0.6f;
  m.FillSolid(at + vd::Vec3(0.25f * side, a1, -0.125f), at + vd::Vec3(0.875f * side, a1 + 0.25f, 0.125f), green);
  // The upright spans 0.625 to 0.875 from the trunk's axis, flush with the end of the horizontal
  // part. At scale 1 the arms end at about 1.48 and 1.63, both below the trunk's top at 1.9.
  column(at + vd::Vec3(0.75f * side, a1, 0), h * 0.36f);
  m.FillSolid(at + vd::Vec3(-0.25f * side, a2, -0.125f), at + vd::Vec3(-0.875f * side, a2 + 0.25f, 0.125f), green);
  column(at + vd::Vec3(-0.75f * side, a2, 0), h * 0.26f);
  m.Set(m.ToCell(at.x), m.ToCell(h + 0.1f), m.ToCell(at.z), 0xF2A7C3, 0.0f);  // a blossom
}

void DryBush(CubeModel& m, vd::Vec3 at, uint32_t salt) {
  for (int i = 0; i < 7; ++i) {
    const int x = m.ToCell(at.x + (Noise(i, 0, 1, salt) - 0.5f) * 0.7f);
    const int z = m.ToCell(at.z + (Noise(i, 0, 2, salt) - 0.5f) * 0.7f);
    // One to three cubes, as the product is at most 2.5 and the cast drops the fraction. The
    // uppermost cube gets the paler colour.
    const int top = 1 + static_cast<int>(Noise(i, 0, 3, salt) * 2.5f);
    for (int y = 0; y < top; ++y) m.Set(x, y, z, y + 1 == top ? 0xB8A05A : 0x9A7F45);
  }
}

// `size` is a scale factor, not a length; Props also uses it to choose between small and large
// kinds.
struct Spot {
  vd::Vec3 at;
  float size;
};

// A fixed scatter of props behind and beside the arena: the same spots on every map, each map
// putting its own kind of prop there. None stands on the cameras' side of the lane, where a
// prop would fill the front of a view.
const std::vector<Spot>& Spots() {
  // Built on the first call and kept, so the returned reference stays valid. The order counts:
  // Props derives each spot's salt from its position, so an entry inserted in the middle changes
  // the look, and sometimes the kind, of those after it.
  static const std::vector<Spot> spots = {
      {{-7.2f, 0, 3.4f}, 1.15f}, {{-4.6f, 0, 5.6f}, 1.3f}, {{-1.6f, 0, 7.2f}, 1.0f}, {{1.7f, 0, 5.2f}, 1.2f},
      {{4.7f, 0, 6.8f}, 1.35f},  {{7.4f, 0, 3.6f}, 1.1f},  {{-8.8f, 0, 7.6f}, 1.2f}, {{8.6f, 0, 7.8f}, 1.25f},
      {{-8.9f, 0, -1.3f}, 0.9f}, {{8.9f, 0, 0.9f}, 0.95f}, {{-3.2f, 0, 3.6f}, 0.8f}, {{3.6f, 0, 3.2f}, 0.75f},
      {{-5.6f, 0, 2.9f}, 0.7f},  {{5.9f, 0, 2.8f}, 0.75f}, {{0.2f, 0, 3.8f}, 0.55f},
  };
  return spots;
}

CubeModel Props(TypeMap map) {
  const Palette p = PaletteOf(map);
  CubeModel m(0.25f);
  uint32_t salt = 100;
  for (const Spot& s : Spots()) {
    // Counts before the test below, so a refused spot still uses up its number and the others keep
    // their look.
    ++salt;
    if (!PropSpotFree(s.at, 0.3f)) continue;
    const bool small = s.size < 0.85f;
    switch (map) {
      case TypeMap::Forest_Summer:
        if (small) {
          if (salt % 2)
            Bush(m, s.at, 0.5f * s.size + 0.15f, salt);
          else
            Rock(m, s.at, 0.45f * s.size, p, salt, 0x6FAF48);
          // Companions get no PropSpotFree test of their own, so their offsets must stay small.
          // For the small spot nearest the lane, z = 2.8 - 0.4 - 0.5 leaves them at 1.9 or beyond.
          Flowers(m, s.at + vd::Vec3(0.6f, 0, -0.4f), salt);
        } else {
          Tree(m, s.at, s.size, salt);
          Bush(m, s.at + vd::Vec3(0.9f, 0, -0.5f), 0.45f, salt);
        }
        break;
      case TypeMap::Forest_Winter:
        if (small)
          Rock(m, s.at, 0.45f * s.size + 0.1f, p, salt, 0xF4F8FB);
        else
          Pine(m, s.at, s.size, salt);
        break;
      case TypeMap::Desert:
        if (small) {
          // Among the large spots that are kept, salts 102, 105 and 108 give rocks and the other
          // five give cactuses.
          DryBush(m, s.at, salt);
        } else if (salt % 3 == 0) {
          Rock(m, s.at, 0.9f * s.size, p, salt, p.rockTop);
        } else {
          Cactus(m, s.at, s.size, salt);
          DryBush(m, s.at + vd::Vec3(0.8f, 0, -0.6f), salt);
        }
        break;
    }
  }
  return m;
}

// --- the far backdrop --------------------------------------------------------------------

CubeModel Backdrop(TypeMap map) {
  const Palette p = PaletteOf(map);
  CubeModel m(1.0f);
  m.SkipUndersides();
  // Far ground around the arena floor, a step lower, and low hills far behind it, hazy.
  for (int x = -40; x < 40; ++x)
    for (int z = -12; z < 44; ++z) {
      const bool underFloor = x >= -10 && x < 10 && z >= -5 && z < 9;
      // Leaves a hole for the arena, so that this coarse ground doesn't lie over Ground's own
      // cubes.
      if (underFloor) continue;
      m.Set(x, -1, z, Noise(x, 0, z, 21) < 0.4f ? Mix(p.farGround, p.topAlt, 0.5f) : p.farGround, 0.05f);
      if (z < 30) continue;
      // The map's number shifts the phase of the first wave, giving each map a different skyline.
      // The last term lifts the hills by 0.7 per row, so those behind show over those in front.
      const float ridge = 2.5f + 2.5f * std::sin(x * 0.21f + static_cast<int>(map)) +
                          1.5f * std::sin(x * 0.57f + 1.3f) + (z - 30) * 0.7f;
      // The waves can sink to -1.5 in the first row; those columns get no cubes and leave gaps
      // between hills.
      const int h = std::max(0, static_cast<int>(ridge));
      // From 0.35 at z = 30 to about 0.63 at z = 43: the farther the row, the closer its colour
      // comes to the pale blue.
      const float haze = 0.35f + 0.3f * (z - 30) / 14.0f;
      for (int y = 0; y < h; ++y) {
        // Only hills more than five cubes high get a bright top, one cube thick.
        const uint32_t c = y >= h - 1 && h > 5 ? p.mountainTop : p.mountain;
        m.Set(x, y, z, Mix(c, 0xA8D4F5, haze), 0.03f);
      }
    }
  return m;
}

// --- cliffs --------------------------------------------------------------------------------

constexpr float kCliffTop = 2.5f;
constexpr float kCliffEdge = 3.25f;  // |x| of the top edge; the home mark is 0.25 behind it
// These sizes shape both the cubes in Cliffs and the ledge colliders in StagePrefab.
constexpr float kCliffBack = 7.0f;
constexpr float kCliffHalfDepth = 1.5f;

// The jump-path ledges behind both home marks. Their inner faces slope outward on the way
// down, so that a fighter hopping from the home mark to its start mark clears them.
CubeModel Cliffs(TypeMap map) {
  const Palette p = PaletteOf(map);
  CubeModel m(0.25f);
  for (float side : {-1.0f, 1.0f})
    for (int iy = 0; iy < m.ToCell(kCliffTop); ++iy) {
      const float yTop = (iy + 1) * 0.25f;
      // Each row down starts 0.125 further out: 3.25 at the top row, where yTop is 2.5, and 4.375
      // at the lowest, where it is 0.25.
      const float inner = kCliffEdge + (kCliffTop - yTop) * 0.5f;
      for (int iz = m.ToCell(-kCliffHalfDepth); iz < m.ToCell(kCliffHalfDepth); ++iz) {
        // Shortens the back by up to 0.5 for an uneven outline, in steps two rows high. The inner
        // face, which has to stay clear, isn't touched.
        const float ragged = Noise(iy / 2, 0, iz, 31) * 0.5f;
        for (float ax = inner; ax < kCliffBack - ragged; ax += 0.25f) {
          // In the top row the first step is sampled at 3.375, which is cell 13 on the right and,
          // as ToCell rounds down, cell -14 on the left: both begin at |x| = 3.25.
          const int ix = m.ToCell(side * (ax + 0.125f));
          const bool top = iy + 1 == m.ToCell(kCliffTop);
          uint32_t c = (iy / 2) % 2 ? p.rock : p.rockAlt;
          if (top) c = p.rockTop;
          // Applies to rows 1, 5 and 9. It comes after the top colour, and row 9 is the top row,
          // so ice shows on the surface as well.
          if (map == TypeMap::Forest_Winter && (iy % 4 == 1) && Noise(ix, iy, iz, 33) < 0.3f) c = 0xBFE6F5;  // ice
          m.Set(ix, iy, iz, c, 0.07f);
        }
      }
    }
  return m;
}

// The winter map's own cliffs: tall walls of snow and ice behind the arena.
CubeModel WinterCliff(float side) {
  CubeModel m(0.5f);
  const float x0 = 2.0f, x1 = 10.0f;
  for (int ix = m.ToCell(x0); (ix + 0.5f) * 0.5f < x1; ++ix)
    for (int iz = m.ToCell(6.5f); (iz + 0.5f) * 0.5f < 9.0f; ++iz) {
      const float x = (ix + 0.5f) * 0.5f;
      // Adds a slow rise outward, a wave, roughness per column and a rise toward the back. The
      // result stays between about 1.5 and 8.3, so no column is empty.
      const float h = 2.5f + (x - x0) * 0.32f + 1.2f * std::sin(x * 1.7f) + Noise(ix, 0, iz, 41) * 0.8f +
                      ((iz + 0.5f) * 0.5f - 6.5f) * 0.6f;
      const int top = m.ToCell(h);
      for (int iy = 0; iy <= top; ++iy) {
        uint32_t c = (iy % 3 == 0) ? 0xA9BCCE : 0xC3D2E0;
        // The order of these tests is their priority: rock covers ice, and snow covers both on the
        // top two cubes of a column. Halving and dividing by three makes the rock appear in
        // patches instead of single cubes.
        if (Noise(ix, iy, iz, 43) < 0.14f) c = 0x84C4E4;         // ice streaks
        if (Noise(ix / 2, iy / 3, iz, 45) < 0.1f) c = 0x7F8D9C;  // rock showing through
        if (iy >= top - 1) c = 0xFFFFFF;                         // snow on top
        // The shape is worked out for positive x and mirrored here. The extra -1 is needed because
        // a cell is named by its low border: cell 4 spans 2 to 2.5, and its mirror image, -2.5 to
        // -2, is cell -5.
        m.Set(side > 0 ? ix : -ix - 1, iy, iz, c, 0.04f);
      }
    }
  return m;
}

// --- traps ---------------------------------------------------------------------------------

// The upper trap: a spiked bar across the lane between two posts.
CubeModel TrapUp(TypeMap map) {
  const Palette p = PaletteOf(map);
  // Cells are negative on one half of the lane, which is why the stripe formula adds 100 before
  // dividing by 3: without it cells -2 to 2 would all give 0 and form a stripe five cells wide.
  CubeModel m(0.1f);
  for (float zc : {-1.65f, 1.65f}) m.FillSolid({-0.1f, 0, zc - 0.1f}, {0.1f, 2.0f, zc + 0.1f}, p.post);
  m.FillSolid({-0.1f, 1.9f, -1.75f}, {0.1f, 2.0f, 1.75f}, p.post);
  // The bar: warning stripes every 0.3.
  m.Fill({-0.1f, 1.5f, -1.5f}, {0.1f, 1.7f, 1.5f},
         [&](int, int, int z) { return ((z + 100) / 3) % 2 ? p.postAlt : 0xF4F4F4; });
  // Spikes out of the front, the back and the bottom.
  for (int iz = -14; iz <= 14; iz += 3) {
    // The bar fills x cells -1 and 0 and y cells 15 and 16, so x = -2 and x = 1 are the first free
    // cells on either side and y = 14 the first below. Moving the bar means moving these numbers.
    m.Set(-2, 16, iz, 0xB8BEC6, 0.02f);
    m.Set(1, 16, iz, 0xB8BEC6, 0.02f);
    m.Set(0, 14, iz, 0xB8BEC6, 0.02f);
    m.Set(-1, 14, iz + 1, 0xB8BEC6, 0.02f);
  }
  return m;
}

// The lower trap: a row of spikes on a plate across the lane.
CubeModel TrapDown(TypeMap map) {
  const Palette p = PaletteOf(map);
  CubeModel m(0.1f);
  (void)p;
  m.FillSolid({-0.1f, 0, -1.5f}, {0.1f, 0.1f, 1.5f}, 0x4A4F57);
  for (int iz = -15; iz < 15; iz += 2) {
    // Each step fills a two by two block, and the blocks together cover the plate's 30 cells.
    m.Set(-1, 1, iz, 0x9AA1AA);
    m.Set(0, 1, iz, 0x9AA1AA);
    m.Set(-1, 1, iz + 1, 0x9AA1AA);
    m.Set(0, 1, iz + 1, 0x9AA1AA);
    // One red tip per block, on a corner picked by the hash, so the points don't form a straight
    // line.
    m.Set(Hash3(iz, 0, 0) % 2 ? -1 : 0, 2, iz + static_cast<int>(Hash3(iz, 1, 0) % 2), 0xD63A2F, 0.02f);
  }
  return m;
}

// --- the prefab and the files ------------------------------------------------------------

ordered_json MeshObject(const std::string& id, const std::string& name, const std::string& mesh) {
  // The components must be an array even with a single entry, because StagePrefab appends a
  // collider to the ground's list.
  return {
      {"id", id}, {"name", name}, {"components", ordered_json::array({{{"type", "MeshRenderer"}, {"mesh", mesh}}})}};
}

// Has a collider and no renderer, so it is solid without being drawn.
ordered_json StaticBox(const std::string& name, vd::Vec3 centre, vd::Vec3 size) {
  return {{"name", name},
          {"transform", {{"position", {centre.x, centre.y, centre.z}}}},
          {"components", ordered_json::array({{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}})}};
}

ordered_json StagePrefab(TypeMap map) {
  const std::string name = vd::EnumName(map);
  ordered_json ground = MeshObject("ground", "Ground", StageMeshPath(map, "Ground"));
  // A box one unit high centred at y = -0.5 has its top at y = 0, level with the cubes' surface.
  // In z it is centred at 2.25, since the floor reaches further back than forward.
  ground["components"].push_back({{"type", "BoxCollider"},
                                  {"center", {0, -0.5, (kFloorMinZ + kFloorMaxZ) * 0.5f}},
                                  {"size", {kFloorHalfWidth * 2, 1, kFloorMaxZ - kFloorMinZ}}});
  ordered_json cliffs = MeshObject("cliffs", "Cliffs", StageMeshPath(map, "Cliffs"));
  // Inactive in the prefab. The ledge boxes are children of this object, so they belong to the
  // cliffs and not to the ground.
  cliffs["active"] = false;
  // One upright box stands in for the sloping cliff: mid 5.425 and width 3.15 make it run from
  // 3.85 to 7.0, so it ends at kCliffBack and starts between the top edge, 3.25, and the foot,
  // 4.375.
  const float mid = (kCliffEdge + kCliffBack) * 0.5f + 0.3f, width = kCliffBack - kCliffEdge - 0.6f;
  cliffs["children"] =
      ordered_json::array({StaticBox("LedgeLeft", {-mid, kCliffTop * 0.5f, 0}, {width, kCliffTop, 3}),
                           StaticBox("LedgeRight", {mid, kCliffTop * 0.5f, 0}, {width, kCliffTop, 3})});
  ordered_json children =
      ordered_json::array({std::move(ground), MeshObject("props", "Props", StageMeshPath(map, "Props")),
                           MeshObject("backdrop", "Backdrop", StageMeshPath(map, "Backdrop")), std::move(cliffs)});
  // The suffixes must match the part names in WriteStageAssets, which writes these two meshes
  // under the same condition; otherwise the prefab would name files that aren't there.
  if (map == TypeMap::Forest_Winter) {
    for (const char* side : {"L", "R"}) {
      ordered_json wall = MeshObject(std::string("winterCliff") + side, std::string("WinterCliff") + side,
                                     StageMeshPath(map, std::string("WinterCliff") + side));
      wall["active"] = false;
      children.push_back(std::move(wall));
    }
  }
  return {{"root", {{"id", "stage"}, {"name", "Stage_" + name}, {"children", std::move(children)}}}};
}

// The path comes from the same function StagePrefab uses, so a mesh and the reference to it can't
// drift apart.
bool WriteMesh(const fs::path& out, TypeMap map, const std::string& part, const CubeModel& model) {
  return WriteFile(out / StageMeshPath(map, part), PackedMesh(model.MeshJson()).dump() + "\n");
}

}  // namespace

StageCubes MapIconCubes(TypeMap map) {
  const Palette p = PaletteOf(map);
  // The grid has to be 0.25, because Pine counts on that cell size.
  CubeModel m(0.25f);
  // A round island of the map's ground with its lane, its typical prop and a smaller one.
  for (int x = -8; x < 8; ++x)
    for (int z = -8; z < 8; ++z) {
      const float cx = x + 0.5f, cz = z + 0.5f;
      // Distances here are in cells: the radius is about 7.5, or 1.9 units. The lowest layer is
      // cut at about 5.5 cells, so the island narrows underneath.
      if (cx * cx + cz * cz > 56) continue;
      // Takes in the three rows at cz = -3.5, -2.5 and -1.5, in front of the island's middle,
      // which leaves room for the large prop behind.
      const bool lane = std::abs(cz + 2.5f) < 1.1f;
      m.Set(x, -1, z, lane ? p.lane : (Noise(x, 0, z, 3) < 0.35f ? p.topAlt : p.top));
      m.Set(x, -2, z, p.soil);
      if (cx * cx + cz * cz < 30) m.Set(x, -3, z, p.soilDeep);
    }
  const vd::Vec3 big(-0.35f, 0, 0.45f), small(1.05f, 0, -0.1f);
  // The salts are fixed, so an icon comes out the same each time.
  switch (map) {
    case TypeMap::Forest_Summer:
      Tree(m, big, 1.0f, 7);
      Bush(m, small, 0.45f, 9);
      break;
    case TypeMap::Forest_Winter:
      Pine(m, big, 1.0f, 7);
      Rock(m, small, 0.45f, p, 9, 0xF4F8FB);
      break;
    case TypeMap::Desert:
      Cactus(m, big, 1.0f, 7);
      Rock(m, small, 0.5f, p, 9, p.rockTop);
      break;
  }
  return m.Cubes();
}

std::string StagePrefabPath(TypeMap map) { return "prefabs/Stages/" + vd::EnumName(map) + ".json"; }
std::string StageMeshPath(TypeMap map, const std::string& part) {
  return "assets/meshes/stages/" + vd::EnumName(map) + "_" + part + ".json";
}

bool WriteStageAssets(const std::string& outDir) {
  const fs::path out(outDir);
  bool ok = true;
  for (TypeMap map : vd::EnumValues<TypeMap>()) {
    // &= evaluates its right side even when ok is already false, so one failed write doesn't stop
    // the rest, and the result still reports it.
    ok &= WriteMesh(out, map, "Ground", Ground(map));
    ok &= WriteMesh(out, map, "Props", Props(map));
    ok &= WriteMesh(out, map, "Backdrop", Backdrop(map));
    ok &= WriteMesh(out, map, "Cliffs", Cliffs(map));
    // The trap meshes are separate files; StagePrefab doesn't refer to them.
    ok &= WriteMesh(out, map, "TrapUp", TrapUp(map));
    ok &= WriteMesh(out, map, "TrapDown", TrapDown(map));
    if (map == TypeMap::Forest_Winter) {
      ok &= WriteMesh(out, map, "WinterCliffL", WinterCliff(-1));
      ok &= WriteMesh(out, map, "WinterCliffR", WinterCliff(1));
    }
    ok &= WriteFile(out / StagePrefabPath(map), StagePrefab(map).dump(1) + "\n");
  }
  return ok;
}

}  // namespace contentgen
