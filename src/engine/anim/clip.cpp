/*
 * Reads and writes the compact key arrays of animation curves, computes a bone's position or
 * rotation at a given time, and settles a clip's key order and length. Loaded clips get their
 * curves through the codecs and Describe, then OnAfterLoad calls Prepare; clips made in code reach
 * it through SetCurves and SetLength. Sampling depends on that step, because the segment search is
 * binary and needs keys in time order.
 */
#include "engine/anim/clip.h"

#include "engine/core/log.h"

#include <algorithm>

namespace vd {

void Codec<PositionKey>::Read(PositionKey& k, const Json& j, LoadContext& ctx) {
  float v[4];
  int n;
  detail::ReadFloats(j, ctx, v, 4, 4, n);
  k.time = v[0];
  k.value = Vec3(v[1], v[2], v[3]);
}

Json Codec<PositionKey>::Write(const PositionKey& k, SaveContext&) {
  return Json::array({k.time, k.value.x, k.value.y, k.value.z});
}

void Codec<RotationKey>::Read(RotationKey& k, const Json& j, LoadContext& ctx) {
  float v[5];
  int n;
  detail::ReadFloats(j, ctx, v, 4, 5, n);
  k.time = v[0];
  // The count decides the form: four numbers are a time and Euler degrees, five are a time and a
  // quaternion. The file stores w last while the Quat constructor takes it first, hence v[4] in
  // front.
  if (n == 4) {
    k.value = math::FromEuler({v[1], v[2], v[3]});
  } else {
    Quat q(v[4], v[1], v[2], v[3]);
    float len = glm::length(q);
    // Written as a negated comparison so that a NaN length fails too; the division below needs a
    // usable length.
    if (!(len > 1e-6f)) ctx.Fail("a rotation of zero length");
    k.value = q / len;
  }
}

Json Codec<RotationKey>::Write(const RotationKey& k, SaveContext&) {
  // Always writes the quaternion form, so a key read from Euler degrees is saved with five
  // numbers.
  return Json::array({k.time, k.value.x, k.value.y, k.value.z, k.value.w});
}

void BoneCurve::Describe(TypeBuilder<BoneCurve>& t) {
  t.Field("bone", &BoneCurve::bone);
  t.Field("position", &BoneCurve::position);
  t.Field("rotation", &BoneCurve::rotation);
}
VD_REGISTER(BoneCurve)

namespace {

// Index of the key whose segment holds `time`, or -1 before the first key; `exact` when
// `time` is that key's own time (or past the last key).
template <class Key>
int FindSegment(const std::vector<Key>& keys, float time, bool& exact) {
  // Finds the first key later than `time` and steps back one. With keys at 0, 0.4 and 0.8, time
  // 0.5 gives index 1 and not exact, 0.4 gives index 1 and exact, 0.9 gives index 2 and exact as
  // no key follows. Of several keys at the same time, the last is chosen.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  int i = static_cast<int>(it - keys.begin()) - 1;
  exact = i < 0 || i + 1 >= static_cast<int>(keys.size()) || keys[static_cast<size_t>(i)].time == time;
  return i;
}

}  // namespace

Vec3 BoneCurve::SamplePosition(float time) const {
  bool exact;
  int i = FindSegment(position, time, exact);
  if (i < 0) return position.front().value;
  const PositionKey& a = position[static_cast<size_t>(i)];
  if (exact) return a.value;
  const PositionKey& b = position[static_cast<size_t>(i) + 1];
  // The divisor is above zero even with duplicate key times, since b is later than `time` and a is
  // not. Time 0.5 between keys at 0.4 and 0.8 gives u = 0.25.
  float u = (time - a.time) / (b.time - a.time);
  return a.value + (b.value - a.value) * u;
}

Quat BoneCurve::SampleRotation(float time) const {
  bool exact;
  int i = FindSegment(rotation, time, exact);
  if (i < 0) return rotation.front().value;
  const RotationKey& a = rotation[static_cast<size_t>(i)];
  if (exact) return a.value;
  const RotationKey& b = rotation[static_cast<size_t>(i) + 1];
  float u = (time - a.time) / (b.time - a.time);
  return math::Slerp(a.value, b.value, u);
}

void AnimClip::Describe(TypeBuilder<AnimClip>& t) {
  t.Field("length", &AnimClip::_length);
  t.Field("loop", &AnimClip::_loop);
  t.Field("curves", &AnimClip::_curves);
}
VD_REGISTER(AnimClip)

void AnimClip::SetCurves(std::vector<BoneCurve> curves) {
  _curves = std::move(curves);
  Prepare();
}

void AnimClip::SetLength(float seconds) {
  _length = seconds;
  Prepare();
}

void AnimClip::Prepare() {
  float last = 0;
  for (auto& c : _curves) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    if (!std::is_sorted(c.position.begin(), c.position.end(), byTime) ||
        !std::is_sorted(c.rotation.begin(), c.rotation.end(), byTime)) {
      Log::Warning("AnimClip '{}': keys of bone '{}' are not in time order; sorted", Name(), c.bone);
      // A stable sort keeps keys of equal time in their authored order, which decides the one a
      // sample at that time returns.
      std::stable_sort(c.position.begin(), c.position.end(), byTime);
      std::stable_sort(c.rotation.begin(), c.rotation.end(), byTime);
    }
    if (!c.position.empty()) last = std::max(last, c.position.back().time);
    if (!c.rotation.empty()) last = std::max(last, c.rotation.back().time);
  }
  if (_length < 0) {
    Log::Warning("AnimClip '{}': negative length {}; the last key's time is used", Name(), _length);
  }
  // Only a positive authored length counts; zero or less falls back to the latest key of any
  // curve, and to 0 for a clip without keys. `_length` itself stays as authored, so saving does
  // not write the derived value.
  _effectiveLength = _length > 0 ? _length : last;
}

}  // namespace vd
