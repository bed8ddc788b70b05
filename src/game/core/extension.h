#pragma once

#include "engine/core/random.h"
#include "engine/serial/codec.h"

#include <string_view>
#include <utility>
#include <vector>

namespace game {

class Extension {
 public:
  // Forward Fisher-Yates on the shared generator: exactly n - 1 draws.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i + 1 < n; ++i) {
      int j = vd::Random::Range(i, n);
      if (i != j) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
  }

  // `returnValue` becomes T's default, then the member named exactly (case-sensitive).
  template <class T>
  static bool TryParse(T /*theEnum*/, std::string_view valueToParse, T& returnValue) {
    returnValue = T{};
    return vd::EnumParse(valueToParse, returnValue);
  }

  Extension() = delete;
};

}  // namespace game
