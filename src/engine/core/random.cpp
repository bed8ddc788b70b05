/*
 * Keeps two independent sequences: the shared one behind Range and Value, and another that only
 * hands out seeds. Saving or restoring the state covers just the shared one.
 */
#include "engine/core/random.h"

namespace vd {
namespace {

// xorshift128, seeded through a linear recurrence so that nearby seeds differ everywhere.
Random::State g_state = {{1, 2, 3, 4}};

uint32_t Next() {
  // The last word is the oldest; the others move up one place and the new result goes into the
  // first.
  uint32_t t = g_state.s[3];
  uint32_t s = g_state.s[0];
  g_state.s[3] = g_state.s[2];
  g_state.s[2] = g_state.s[1];
  g_state.s[1] = s;
  t ^= t << 11;
  t ^= t >> 8;
  g_state.s[0] = t ^ s ^ (s >> 19);
  return g_state.s[0];
}

}  // namespace

void Random::Seed(int seed) {
  uint32_t x = static_cast<uint32_t>(seed);
  for (auto& v : g_state.s) {
    x = 1812433253u * (x ^ (x >> 30)) + 1u;
    v = x;
  }
  // An all-zero state would produce zeros for ever.
  if ((g_state.s[0] | g_state.s[1] | g_state.s[2] | g_state.s[3]) == 0) g_state.s[0] = 1;
}

int Random::Range(int a, int b) {
  // Returns without a draw, so the shared sequence does not move.
  if (a == b) return a;
  if (b > a) {
    // Subtracted in 64 bits because the distance between two ints can overflow an int.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(Next() % span));
  }
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(a) - b);
  // With a = 5 and b = 2 the span is 3, so the results are 3, 4 and 5.
  return static_cast<int>(b + 1 + static_cast<int64_t>(Next() % span));
}

float Random::Value() {
  // 24 bits spread over [0, 1] with both ends reachable.
  return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b) {
  float t = Value();
  return a + (b - a) * t;
}

namespace {
uint64_t g_streams = 0x9E3779B97F4A7C15ull;
}  // namespace

void Random::SeedStreams(uint32_t runSeed) { g_streams = 0x9E3779B97F4A7C15ull ^ (uint64_t{runSeed} << 17); }

uint32_t Random::NextStreamSeed() {
  // splitmix64: neighbouring seeds give unrelated streams.
  uint64_t z = (g_streams += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}

Random::State Random::GetState() { return g_state; }
void Random::SetState(const State& state) { g_state = state; }

}  // namespace vd
