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

  // Seeds for the generators of their own that effects and the like draw from, so that they
  // leave the shared sequence alone: a sequence of its own, set from the run's seed, that
  // reseeding the shared generator does not touch. Same run seed, same seeds in the same order.
  static void SeedStreams(uint32_t runSeed);
  static uint32_t NextStreamSeed();
};

}  // namespace vd
