// GridLayout: lays its active children out in rows of equal cells, left to right and top to
// bottom (the shop's grids of skins and weapons). Columns are a fixed count, or as many as fit
// the inner width when the count is 0; the block of cells is placed by the child alignment.
// With fitHeight the rectangle takes the height of its rows (plus padding), so that a scroll
// view's content grows with its cells.
//
//   {"type": "GridLayout", "padding": {"left": 24, "right": 24, "top": 24, "bottom": 24},
//    "cellSize": [220, 260], "spacing": [24, 24], "columns": 4,
//    "childAlignment": "UpperCenter", "fitHeight": true}
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/ui/horizontal_layout.h"

namespace vd {

class GridLayout : public Component {
  VD_TYPE(GridLayout, Component)
 public:
  static void Describe(TypeBuilder<GridLayout>& t);

  Padding padding;
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  int columns = 0;  // 0: as many as fit
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool fitHeight = false;

  // Columns used for the present width.
  int ColumnCount() const;
  // Places the children now (the UI does it before each hit test and each drawing).
  void Arrange();
};

}  // namespace vd
