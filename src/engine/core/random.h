// The shared random generator that the whole game draws from: integer ranges exclude the
// upper bound (a..a gives a), float ranges include both ends. Every draw moves the sequence
// that all later draws see; tests set the seed.
#pragma once

#include <cstdint>

namespace vd {

class Random {
 public:
  static void Seed(int seed);
  // [a, b); a when a == b; with b < a, from (b, a].
  static int Range(int a, int b);
  // [a, b] inclusive, bounds in either order.
  static float Range(float a, float b);
  // [0, 1] inclusive.
  static float Value();

  struct State {
    uint32_t s[4];
  };
  static State GetState();
  static void SetState(const State& state);
};

}  // namespace vd
