// Shape primitives voxelised on the cube grid (humanoid.h), so a body is a short list of
// boxes, balls and rods that add cubes, repaint them or carve them away, in order.
// Coordinates are in cells: (1, 0, 0) is one cube to the right.
#pragma once

#include "contentgen/humanoid.h"

#include <vector>

namespace contentgen {

enum class ShapeKind { Box, Ball, Rod };
enum class ShapeOp { Add, Paint, Carve };
// How a shape with a second material alternates between its two materials.
enum class Pattern { Solid, Checker, Rows, Columns };

struct Shape {
  ShapeKind kind = ShapeKind::Box;
  ShapeOp op = ShapeOp::Add;
  vd::Vec3 a{0}, b{0};  // Box: inclusive corner cells; Ball: centre and radii; Rod: its ends
  float radius = 0;     // Rod
  int material = 0;
  int material2 = -1;
  Pattern pattern = Pattern::Solid;
  int period = 1;
  int bone = -1;        // the bone added cubes follow; -1 classifies them by position
  bool mirror = false;  // also applied mirrored across x = 0, left and right bones swapped

  Shape& On(Bone bone);
  Shape& Mirrored();
  Shape& Alternate(int secondMaterial, Pattern p, int periodCells = 1);
  // Repaint the cubes already there instead of adding.
  Shape& AsPaint();
  Shape& AsCarve();
};

Shape Box(Cell lo, Cell hi, int material);
Shape Ball(vd::Vec3 centre, vd::Vec3 radii, int material);
Shape Rod(vd::Vec3 from, vd::Vec3 to, float radius, int material);

// A bounded dense grid of cells, large enough for a figure with hats and gloves.
class VoxelGrid {
 public:
  struct Voxel {
    Cell cell;
    int material;
    int bone;  // -1 when no shape named one
  };

  VoxelGrid();
  // Returns how many cells of the shape fell outside the grid and were dropped.
  int Apply(const Shape& s);
  bool Filled(Cell c) const;
  // Every filled cell, in grid order (rows bottom up, then depth, then x).
  std::vector<Voxel> Voxels() const;

  static constexpr Cell kMin{-24, -4, -16};
  static constexpr Cell kMax{24, 31, 16};

 private:
  struct Slot {
    bool filled = false;
    int material = 0;
    int bone = -1;
  };
  int ApplyOnce(const Shape& s);
  int SlotIndex(Cell c) const;
  bool Inside(Cell c) const;
  std::vector<Slot> _slots;
};

}  // namespace contentgen
