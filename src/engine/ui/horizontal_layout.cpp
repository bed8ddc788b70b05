/*
 * Lines up active children from left to right inside the padded rectangle. Arrange first settles a
 * size for each child, then the width of the cell each one sits in, then where the whole row
 * starts, and last writes sizes and positions. Each stage relies on the one before it, and values
 * are written only where they differ.
 */
#include "engine/ui/ui_cast.h"
#include "engine/ui/horizontal_layout.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/ui/rect_transform.h"

#include <vector>

namespace vd {

void Padding::Describe(TypeBuilder<Padding>& t) {
  t.Field("left", &Padding::left);
  t.Field("right", &Padding::right);
  t.Field("top", &Padding::top);
  t.Field("bottom", &Padding::bottom);
}

VD_REGISTER(Padding)

void HorizontalLayout::Describe(TypeBuilder<HorizontalLayout>& t) {
  t.Field("padding", &HorizontalLayout::padding);
  t.Field("spacing", &HorizontalLayout::spacing);
  t.Field("childAlignment", &HorizontalLayout::childAlignment);
  t.Field("controlChildWidth", &HorizontalLayout::controlChildWidth);
  t.Field("controlChildHeight", &HorizontalLayout::controlChildHeight);
  t.Field("childForceExpandWidth", &HorizontalLayout::childForceExpandWidth);
  t.Field("childForceExpandHeight", &HorizontalLayout::childForceExpandHeight);
}

VD_REGISTER(HorizontalLayout)

void HorizontalLayout::Arrange() {
  auto* self = TypeCast<RectTransform>(&GetTransform());
  if (!self) return;
  std::vector<RectTransform*> items;
  for (Transform* c : self->Children()) {
    auto* r = TypeCast<RectTransform>(c);
    if (r && r->GetObject().ActiveSelf()) items.push_back(r);
  }
  // Also keeps n - 1 below from wrapping round, as n is unsigned.
  if (items.empty()) return;
  Rect rect = self->LocalRect();
  float innerW = rect.width - padding.left - padding.right;
  float innerH = rect.height - padding.top - padding.bottom;
  size_t n = items.size();
  float gaps = spacing * static_cast<float>(n - 1);

  std::vector<Vec2> sizes(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 s = items[i]->Size();
    // The gaps come off before sharing: an inner width of 640 with two gaps of 20 gives three
    // children 200 each. If the gaps alone exceed the width, the children get 0 rather than a
    // negative width.
    if (controlChildWidth) s.x = std::max(0.0f, (innerW - gaps) / static_cast<float>(n));
    if (controlChildHeight) s.y = innerH;
    sizes[i] = s;
  }
  // Cells: each child's own width, or equal shares of the width when expanding.
  std::vector<float> cells(n);
  float total = gaps;
  for (size_t i = 0; i < n; ++i) total += sizes[i].x;
  // Only spare room is shared out; a row that is already too wide keeps its own widths. Three
  // children of 100 with spacing 20 total 340, so in 700 each cell gains 360 / 3 = 120 and becomes
  // 220 wide.
  bool expand = childForceExpandWidth && !controlChildWidth && innerW > total;
  for (size_t i = 0; i < n; ++i) cells[i] = expand ? sizes[i].x + (innerW - total) / static_cast<float>(n) : sizes[i].x;
  // The cells and gaps now fill the width, so the column offsets below come to zero and alignment
  // acts only within each cell.
  if (expand) total = innerW;

  int a = static_cast<int>(childAlignment);
  int row = a / 3, col = a % 3;
  float x = rect.x + padding.left;
  // When the row is wider than the inner width this is negative, and the row sticks out equally on
  // both sides.
  if (col == 1) x += (innerW - total) * 0.5f;
  if (col == 2) x += innerW - total;
  for (size_t i = 0; i < n; ++i) {
    RectTransform* r = items[i];
    Vec2 s = sizes[i];
    if (childForceExpandHeight && controlChildHeight) s.y = innerH;
    // Within its cell the child follows the alignment's column.
    float cx = x + (cells[i] - s.x) * (col == 0 ? 0.0f : col == 1 ? 0.5f : 1.0f);
    float y;
    if (row == 0) {
      // y is the child's lower edge, so a top-aligned child is placed its own height below the
      // padded top.
      y = rect.y + rect.height - padding.top - s.y;
    } else if (row == 1) {
      y = rect.y + padding.bottom + (innerH - s.y) * 0.5f;
    } else {
      y = rect.y + padding.bottom;
    }
    if (controlChildWidth || controlChildHeight) {
      Vec2 cur = r->Size();
      // An axis that is not controlled keeps the child's present size.
      Vec2 want(controlChildWidth ? s.x : cur.x, controlChildHeight ? s.y : cur.y);
      if (want != cur) r->SetSize(want);
    }
    Vec2 pivot = r->Pivot();
    Vec3 lp = r->LocalPosition();
    Vec3 target(cx + s.x * pivot.x, y + s.y * pivot.y, lp.z);
    if (target != lp) r->SetLocalPosition(target);
    // Steps by the cell, not the child, so the room added by expanding stays between neighbours.
    x += cells[i] + spacing;
  }
}

}  // namespace vd
