// HorizontalLayout: lays its active children out in a row inside its rectangle, with padding
// (negative allowed), spacing and a nine-way child alignment. With control of child width the
// children share the inner width equally; with force expand (and no control) they sit in equal
// cells that fill the width. With control of child height they take the inner height.
//
//   {"type": "HorizontalLayout", "padding": {"left": 10, "right": 10, "top": 0, "bottom": 0},
//    "spacing": 20, "childAlignment": "MiddleCenter", "controlChildWidth": false,
//    "controlChildHeight": false, "childForceExpandWidth": false,
//    "childForceExpandHeight": false}
#pragma once

#include "engine/object/component.h"
#include "engine/render/text_layout.h"

namespace vd {

class RectTransform;

struct Padding {
  VD_STRUCT(Padding)
 public:
  static void Describe(TypeBuilder<Padding>& t);
  float left = 0, right = 0, top = 0, bottom = 0;
};

class HorizontalLayout : public Component {
  VD_TYPE(HorizontalLayout, Component)
 public:
  static void Describe(TypeBuilder<HorizontalLayout>& t);

  Padding padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool controlChildWidth = false;
  bool controlChildHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  // Places the children now (the UI does it before each hit test and each drawing).
  void Arrange();
};

}  // namespace vd
