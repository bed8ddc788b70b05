/*
 * Arranges active children in equal cells by writing their sizes and positions directly. Arrange
 * gathers the children in order, takes the column count from ColumnCount, works out the size of
 * the whole block, may set its own height, and then aligns the block inside the padding. Sizes and
 * positions are written only where they differ from the present ones.
 */
#include "engine/ui/grid_layout.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_cast.h"

#include <vector>

namespace vd {

void GridLayout::Describe(TypeBuilder<GridLayout>& t) {
  t.Field("padding", &GridLayout::padding);
  t.Field("cellSize", &GridLayout::cellSize);
  t.Field("spacing", &GridLayout::spacing);
  t.Field("columns", &GridLayout::columns);
  t.Field("childAlignment", &GridLayout::childAlignment);
  t.Field("fitHeight", &GridLayout::fitHeight);
}

VD_REGISTER(GridLayout)

int GridLayout::ColumnCount() const {
  if (columns > 0) return columns;
  auto* self = TypeCast<RectTransform>(&GetTransform());
  // One column is the fallback when there is no rectangle to measure or when a cell plus its gap
  // has no positive width to divide by.
  if (!self || cellSize.x + spacing.x <= 0) return 1;
  float inner = self->Size().x - padding.left - padding.right;
  // n cells have only n - 1 gaps, so one gap is added to the width before dividing: 220 wide cells
  // with 24 spacing in 952 give 976 / 244 = 4. The small addition stops rounding from losing a
  // column that just fits. At least 1 is returned because Arrange divides by it.
  return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x) + 1e-4f)));
}

void GridLayout::Arrange() {
  auto* self = TypeCast<RectTransform>(&GetTransform());
  if (!self) return;
  std::vector<RectTransform*> items;
  for (Transform* c : self->Children()) {
    auto* r = TypeCast<RectTransform>(c);
    if (r && r->GetObject().ActiveSelf()) items.push_back(r);
  }
  int cols = ColumnCount();
  int n = static_cast<int>(items.size());
  // Rounds up so that a part-filled last row counts: 9 items in 4 columns give 12 / 4 = 3 rows,
  // and no items give 0.
  int rows = (n + cols - 1) / cols;
  float blockW = static_cast<float>(cols) * cellSize.x + static_cast<float>(std::max(0, cols - 1)) * spacing.x;
  float blockH = static_cast<float>(rows) * cellSize.y + static_cast<float>(std::max(0, rows - 1)) * spacing.y;
  if (fitHeight) {
    Vec2 size = self->Size();
    float want = padding.top + padding.bottom + blockH;
    // Done before the empty check, so a grid without children shrinks to its padding, and before
    // LocalRect is read, so the placement below uses the new height.
    if (size.y != want) self->SetSize({size.x, want});
  }
  if (items.empty()) return;
  Rect rect = self->LocalRect();
  float innerW = rect.width - padding.left - padding.right;
  float innerH = rect.height - padding.top - padding.bottom;
  int a = static_cast<int>(childAlignment);
  // The alignment's value counts row by row in threes: 5 gives row 1 and column 2, the middle of
  // the right side.
  int row = a / 3, col = a % 3;
  float kx = col == 0 ? 0.0f : col == 1 ? 0.5f : 1.0f;
  float ky = row == 0 ? 0.0f : row == 1 ? 0.5f : 1.0f;
  float left = rect.x + padding.left + (innerW - blockW) * kx;
  float top = rect.y + rect.height - padding.top - (innerH - blockH) * ky;
  for (int i = 0; i < n; ++i) {
    RectTransform* r = items[static_cast<size_t>(i)];
    if (r->Size() != cellSize) r->SetSize(cellSize);
    float x = left + static_cast<float>(i % cols) * (cellSize.x + spacing.x);
    float yTop = top - static_cast<float>(i / cols) * (cellSize.y + spacing.y);
    Vec2 pivot = r->Pivot();
    Vec3 lp = r->LocalPosition();
    // Rows run downwards while y grows upwards, so the cell's lower edge is yTop less its height.
    // The pivot's share is added because the position is that of the pivot; z is kept.
    Vec3 target(x + cellSize.x * pivot.x, yTop - cellSize.y + cellSize.y * pivot.y, lp.z);
    if (target != lp) r->SetLocalPosition(target);
  }
}

}  // namespace vd
