/*
 * Voxelises boxes, balls and rods onto a dense grid of cells. The factories fill in a Shape,
 * chained modifiers adjust it, and VoxelGrid::Apply visits the cells of its bounding box, tests
 * each one and edits its slot. The order of Apply calls matters: a later added shape overwrites
 * material and bone, paint changes only cells already filled, and carving empties them. Voxels
 * then reads the filled cells out.
 */
#include "contentgen/voxel_shapes.h"

#include <algorithm>
#include <cmath>

namespace contentgen {
namespace {

int Parity(int v, int period) {
  // Division rounds down, so bands keep their width across zero: with period 2, cells 0 and 1 fall
  // in band 0, cells -1 and -2 in band -1, which is odd. The period must be at least 1, as
  // Alternate ensures.
  const int q = v >= 0 ? v / period : -((-v + period - 1) / period);
  return q & 1;
}

float SegmentDistance(vd::Vec3 p, vd::Vec3 a, vd::Vec3 b) {
  const vd::Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Clamping t gives the rod round ends; a rod of zero length is measured from its single point.
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + t * ab));
}

bool Contains(const Shape& s, Cell c) {
  const vd::Vec3 p(c);
  switch (s.kind) {
    case ShapeKind::Box: {
      const vd::Vec3 lo = glm::min(s.a, s.b), hi = glm::max(s.a, s.b);
      return glm::all(glm::greaterThanEqual(p, lo)) && glm::all(glm::lessThanEqual(p, hi));
    }
    case ShapeKind::Ball: {
      // Cells are tested at their centres, which are whole coordinates. The division needs
      // non-zero radii, which Ball provides.
      const vd::Vec3 d = (p - s.a) / s.b;
      return glm::dot(d, d) <= 1.0f;
    }
    case ShapeKind::Rod:
      return SegmentDistance(p, s.a, s.b) <= s.radius;
  }
  return false;
}

void Bounds(const Shape& s, Cell& lo, Cell& hi) {
  vd::Vec3 a, b;
  switch (s.kind) {
    case ShapeKind::Box:
      a = glm::min(s.a, s.b), b = glm::max(s.a, s.b);
      break;
    case ShapeKind::Ball:
      a = s.a - s.b, b = s.a + s.b;
      break;
    case ShapeKind::Rod:
      a = glm::min(s.a, s.b) - s.radius, b = glm::max(s.a, s.b) + s.radius;
      break;
  }
  // Rounded outward, so the range may hold cells that are not in the shape; Contains decides on
  // each.
  lo = Cell(glm::floor(a));
  hi = Cell(glm::ceil(b));
}

// The cells the rod's axis passes through, stepping face to face, so a thin diagonal rod
// stays one connected piece instead of cubes that touch only at their edges.
std::vector<Cell> AxisCells(vd::Vec3 a, vd::Vec3 b) {
  // Each step crosses the nearest cell border on the line. From (0,0,0) to (1,1,0) both borders
  // lie at t = 0.5, the tie goes to x, and the cells are (0,0,0), (1,0,0), (1,1,0).
  std::vector<Cell> out;
  Cell c(glm::round(a));
  const Cell end(glm::round(b));
  out.push_back(c);
  const vd::Vec3 d = b - a;
  for (int guard = 0; c != end && guard < 1000; ++guard) {
    int axis = -1;
    float best = 0;
    for (int k = 0; k < 3; ++k) {
      if (c[k] == end[k] || d[k] == 0) continue;
      const float border = static_cast<float>(c[k]) + (d[k] > 0 ? 0.5f : -0.5f);
      const float t = (border - a[k]) / d[k];
      if (axis < 0 || t < best) axis = k, best = t;
    }
    if (axis < 0) break;
    c[axis] += d[axis] > 0 ? 1 : -1;
    out.push_back(c);
  }
  return out;
}

int MaterialAt(const Shape& s, Cell c) {
  if (s.material2 < 0 || s.pattern == Pattern::Solid) return s.material;
  int v = 0;
  switch (s.pattern) {
    case Pattern::Solid:
      break;
    case Pattern::Checker:
      // With period 1, one step along an axis flips the material and a diagonal step in a plane
      // flips it back.
      v = Parity(c.x, s.period) ^ Parity(c.y, s.period) ^ Parity(c.z, s.period);
      break;
    case Pattern::Rows:
      v = Parity(c.y, s.period);
      break;
    case Pattern::Columns:
      v = Parity(c.x, s.period);
      break;
  }
  return v ? s.material2 : s.material;
}

}  // namespace

Shape& Shape::On(Bone b) {
  bone = Index(b);
  return *this;
}
Shape& Shape::Mirrored() {
  mirror = true;
  return *this;
}
Shape& Shape::Alternate(int secondMaterial, Pattern p, int periodCells) {
  material2 = secondMaterial;
  pattern = p;
  period = std::max(1, periodCells);
  return *this;
}
Shape& Shape::AsPaint() {
  op = ShapeOp::Paint;
  return *this;
}
Shape& Shape::AsCarve() {
  op = ShapeOp::Carve;
  return *this;
}

Shape Box(Cell lo, Cell hi, int material) {
  Shape s;
  s.kind = ShapeKind::Box;
  s.a = vd::Vec3(lo);
  s.b = vd::Vec3(hi);
  s.material = material;
  return s;
}

Shape Ball(vd::Vec3 centre, vd::Vec3 radii, int material) {
  Shape s;
  s.kind = ShapeKind::Ball;
  s.a = centre;
  s.b = glm::max(radii, vd::Vec3(0.01f));
  s.material = material;
  return s;
}

Shape Rod(vd::Vec3 from, vd::Vec3 to, float radius, int material) {
  Shape s;
  s.kind = ShapeKind::Rod;
  s.a = from;
  s.b = to;
  s.radius = radius;
  s.material = material;
  return s;
}

VoxelGrid::VoxelGrid() {
  const Cell size = kMax - kMin + 1;
  // 49 x 36 x 33 cells, 58212 slots.
  _slots.resize(static_cast<size_t>(size.x) * size.y * size.z);
}

bool VoxelGrid::Inside(Cell c) const {
  return glm::all(glm::greaterThanEqual(c, kMin)) && glm::all(glm::lessThanEqual(c, kMax));
}

int VoxelGrid::SlotIndex(Cell c) const {
  const Cell size = kMax - kMin + 1;
  const Cell o = c - kMin;
  // x runs fastest, then z, then y, the same order in which Voxels walks. The cell must be inside
  // the grid; callers check first.
  return (o.y * size.z + o.z) * size.x + o.x;
}

bool VoxelGrid::Filled(Cell c) const { return Inside(c) && _slots[SlotIndex(c)].filled; }

int VoxelGrid::Apply(const Shape& s) {
  int dropped = ApplyOnce(s);
  if (s.mirror) {
    Shape m = s;
    m.mirror = false;
    m.a.x = -m.a.x;
    // A ball keeps its radii in b, so only its centre moves. A box may end up with its corners
    // swapped in x, which Contains and Bounds sort out.
    if (m.kind != ShapeKind::Ball) m.b.x = -m.b.x;
    if (m.bone >= 0) m.bone = Index(Mirror(Bone(m.bone)));
    dropped += ApplyOnce(m);
  }
  return dropped;
}

int VoxelGrid::ApplyOnce(const Shape& s) {
  Cell lo, hi;
  Bounds(s, lo, hi);
  // A rod thinner than the cells could miss their centres and leave gaps, so its axis cells count
  // as part of it.
  const std::vector<Cell> axis = s.kind == ShapeKind::Rod ? AxisCells(s.a, s.b) : std::vector<Cell>{};
  int dropped = 0;
  for (int y = lo.y; y <= hi.y; ++y)
    for (int z = lo.z; z <= hi.z; ++z)
      for (int x = lo.x; x <= hi.x; ++x) {
        const Cell c(x, y, z);
        if (!Contains(s, c) && std::find(axis.begin(), axis.end(), c) == axis.end()) continue;
        if (!Inside(c)) {
          // Only added cells count as dropped; painting or carving beyond the grid loses nothing.
          dropped += s.op == ShapeOp::Add;
          continue;
        }
        Slot& slot = _slots[SlotIndex(c)];
        switch (s.op) {
          case ShapeOp::Add:
            slot.filled = true;
            slot.material = MaterialAt(s, c);
            slot.bone = s.bone;
            break;
          case ShapeOp::Paint:
            if (slot.filled) slot.material = MaterialAt(s, c);
            break;
          case ShapeOp::Carve:
            // Material and bone go back to their defaults too, not just the filled flag.
            slot = Slot{};
            break;
        }
      }
  return dropped;
}

std::vector<VoxelGrid::Voxel> VoxelGrid::Voxels() const {
  std::vector<Voxel> out;
  for (int y = kMin.y; y <= kMax.y; ++y)
    for (int z = kMin.z; z <= kMax.z; ++z)
      for (int x = kMin.x; x <= kMax.x; ++x) {
        const Slot& slot = _slots[SlotIndex({x, y, z})];
        if (slot.filled) out.push_back({{x, y, z}, slot.material, slot.bone});
      }
  return out;
}

}  // namespace contentgen
