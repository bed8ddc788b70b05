/*
 * Converts number lists, rotations and colours between JSON and engine values. The readers check
 * the shape of the input first and report through LoadContext::Fail, which throws, so nothing
 * after a failed check runs. Rotations and colours share ReadFloats with a range of three to four
 * numbers, and the count it returns decides how the list is understood. Writing gives four numbers
 * in both cases, so the shorter and text forms exist for input only.
 */
#include "engine/serial/codec.h"

#include <cstdio>

namespace vd {
namespace detail {

float ReadFloat(const Json& j, LoadContext& ctx) {
  if (!j.is_number()) ctx.Fail("expected a number");
  return j.get<float>();
}

// The caller's out needs room for maxCount floats. When an element is not a number, the ones
// before it have already been stored.
void ReadFloats(const Json& j, LoadContext& ctx, float* out, int minCount, int maxCount, int& count) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount) {
    ctx.Fail(minCount == maxCount ? "expected a list of " + std::to_string(minCount) + " numbers"
                                  : "expected a list of " + std::to_string(minCount) + " to " +
                                        std::to_string(maxCount) + " numbers");
  }
  count = static_cast<int>(j.size());
  for (int i = 0; i < count; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) ctx.Fail("expected numbers in the list");
    out[i] = j[static_cast<size_t>(i)].get<float>();
  }
}

Json WriteFloats(const float* v, int count) {
  Json a = Json::array();
  for (int i = 0; i < count; ++i) a.push_back(v[i]);
  return a;
}

}  // namespace detail

void Codec<Quat>::Read(Quat& q, const Json& j, LoadContext& ctx) {
  float v[4];
  int n;
  detail::ReadFloats(j, ctx, v, 3, 4, n);
  if (n == 3) {
    q = math::FromEuler({v[0], v[1], v[2]});
  } else {
    // The constructor takes w first, while the list has it last.
    q = Quat(v[3], v[0], v[1], v[2]);
    float len = glm::length(q);
    // The negated comparison also refuses a NaN length, which len <= 1e-6f would let through.
    if (!(len > 1e-6f)) ctx.Fail("a rotation of zero length");
    q /= len;
  }
}

Json Codec<Quat>::Write(const Quat& q, SaveContext&) { return Json::array({q.x, q.y, q.z, q.w}); }

void Codec<Color>::Read(Color& c, const Json& j, LoadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    bool ok = false;
    if (s.size() == 7 && s[0] == '#') {
      // "#FF8000" gives 255, 128, 0 and leaves a at 255, so the colour becomes about (1, 0.502, 0,
      // 1).
      ok = std::sscanf(s.c_str() + 1, "%02x%02x%02x", &r, &g, &b) == 3;
    } else if (s.size() == 9 && s[0] == '#') {
      ok = std::sscanf(s.c_str() + 1, "%02x%02x%02x%02x", &r, &g, &b, &a) == 4;
    }
    if (!ok) ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  float v[4] = {1, 1, 1, 1};
  int n;
  detail::ReadFloats(j, ctx, v, 3, 4, n);
  c = {v[0], v[1], v[2], n == 4 ? v[3] : 1.0f};
}

Json Codec<Color>::Write(const Color& c, SaveContext&) { return Json::array({c.r, c.g, c.b, c.a}); }

}  // namespace vd
