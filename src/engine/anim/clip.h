// AnimClip: keyframed bone-local positions and rotations, one curve per bone name. Positions
// are interpolated linearly, rotations by the shortest-way slerp; a sample at a key's time is
// that key's value exactly, before the first key the first, after the last key the last.
//
// File form (a data asset, e.g. "assets/anims/Run.json"):
//   {"type": "AnimClip", "length": 0.8, "loop": true,
//    "curves": [
//      {"bone": "Hips", "position": [[0, 0, 1, 0], [0.4, 0, 1.05, 0], [0.8, 0, 1, 0]],
//                       "rotation": [[0, 0, 0, 0, 1], [0.4, 0, 0.087, 0, 0.996]]},
//      {"bone": "LeftUpLeg", "rotation": [[0, 30, 0, 0], [0.4, -30, 0, 0], [0.8, 30, 0, 0]]}]}
// A position key is [time, x, y, z]; a rotation key is [time, x, y, z, w] (a quaternion) or
// [time, ex, ey, ez] (Euler degrees, z then x then y). "length" defaults to the last key's
// time; "loop" to false.
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/math.h"
#include "engine/object/type_builder.h"

#include <string>
#include <vector>

namespace vd {

struct PositionKey {
  float time = 0;
  Vec3 value{0};
};

struct RotationKey {
  float time = 0;
  Quat value{1, 0, 0, 0};
};

struct BoneCurve {
  VD_STRUCT(BoneCurve)
 public:
  static void Describe(TypeBuilder<BoneCurve>& t);

  std::string bone;
  std::vector<PositionKey> position;  // by time
  std::vector<RotationKey> rotation;  // by time

  bool HasPosition() const { return !position.empty(); }
  bool HasRotation() const { return !rotation.empty(); }
  // Value at `time` (seconds into the clip); the curve must have keys of the kind.
  Vec3 SamplePosition(float time) const;
  Quat SampleRotation(float time) const;
};

class AnimClip : public DataAsset {
  VD_TYPE(AnimClip, DataAsset)
 public:
  static void Describe(TypeBuilder<AnimClip>& t);

  // Seconds; the authored length, or the last key's time when none was given.
  float Length() const { return _effectiveLength; }
  bool Loop() const { return _loop; }
  const std::vector<BoneCurve>& Curves() const { return _curves; }

  // For clips made in code: replaces the curves and settles length and key order.
  void SetCurves(std::vector<BoneCurve> curves);
  void SetLength(float seconds);
  void SetLoop(bool loop) { _loop = loop; }

  void OnAfterLoad() override { Prepare(); }
  bool Unchanging() const override { return !Path().empty(); }

 private:
  void Prepare();

  float _length = 0;
  bool _loop = false;
  std::vector<BoneCurve> _curves;
  float _effectiveLength = 0;
};

template <>
struct Codec<PositionKey> {
  static void Read(PositionKey& k, const Json& j, LoadContext& ctx);
  static Json Write(const PositionKey& k, SaveContext& ctx);
};

template <>
struct Codec<RotationKey> {
  static void Read(RotationKey& k, const Json& j, LoadContext& ctx);
  static Json Write(const RotationKey& k, SaveContext& ctx);
};

}  // namespace vd
