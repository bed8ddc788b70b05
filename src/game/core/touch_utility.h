#pragma once

#include "engine/input/input.h"

namespace game {

class TouchUtility {
 public:
  static int TouchCount();
  // An index outside 0..TouchCount()-1 logs a warning and gives a cancelled touch.
  static vd::Touch GetTouch(int index);
  TouchUtility() = delete;
};

}  // namespace game
