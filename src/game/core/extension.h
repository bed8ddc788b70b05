// Small list helpers shared by the game.
#pragma once

#include "engine/core/random.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace game {

class Extension {
 public:
  // Forward Fisher-Yates on the shared generator: exactly n - 1 draws, none for 0 or 1 items.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i + 1 < n; ++i) {
      int j = vd::Random::Range(i, n);
      std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
  }

  Extension() = delete;
};

}  // namespace game
