/*
 * Writes small animation clips as JSON, loads them through the engine's asset store and checks the
 * curves that come out. Sampling is checked at, between and outside keys, along with key sorting
 * and the refusal of malformed keys. The file must be written before the load, and each load here
 * uses a path of its own.
 */
#include "anim_fixture.h"

#include "engine/anim/clip.h"

namespace anim_test {
namespace {

using vd::Quat;
using vd::Vec3;

class Clip : public AnimTest {};

TEST_F(Clip, SamplesAreExactAtKeysAndHeldOutsideThem) {
  // A rotation key of four numbers is a time and Euler degrees; one of five is a time and a
  // quaternion.
  Write("assets/anims/Keys.json", R"({"type": "AnimClip", "curves": [{"bone": "Hips",
    "position": [[0, 0, 0, 0], [0.3, 3, 0, 0], [1, 3, 7, 0]],
    "rotation": [[0, 0, 0, 0], [0.5, 0, 0, 90], [1, 0.1, 0.2, 0.3, 0.9]]}]})");
  vd::AnimClip* clip = f.GetEngine().Assets().Load<vd::AnimClip>("assets/anims/Keys.json");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Length(), 1.0f) << "the last key's time when no length is given";
  EXPECT_FALSE(clip->Loop());
  const vd::BoneCurve& c = clip->Curves()[0];
  const Quat last = c.rotation[2].value;
  // The last key's four components have a squared length of 0.95, so they are not of unit length
  // as written.
  EXPECT_NEAR(glm::length(last), 1.0f, 1e-6) << "quaternion keys are normalised";

  struct Case {
    float t;
    Vec3 position;
  };
  // Exact: at keys, before the first and after the last.
  for (Case k :
       {Case{0, {0, 0, 0}}, Case{0.3f, {3, 0, 0}}, Case{1, {3, 7, 0}}, Case{-1, {0, 0, 0}}, Case{5, {3, 7, 0}}}) {
    EXPECT_EQ(c.SamplePosition(k.t), k.position) << k.t;
  }
  EXPECT_EQ(c.SampleRotation(0), Quat(1, 0, 0, 0));
  EXPECT_EQ(c.SampleRotation(0.5f), c.rotation[1].value);
  EXPECT_EQ(c.SampleRotation(1), last);
  EXPECT_EQ(c.SampleRotation(9), last);
  // Between keys: linear positions, slerped rotations.
  Vec3 mid = c.SamplePosition(0.15f);
  // 0.15 is halfway to the key at 0.3, so x is half of 3.
  EXPECT_NEAR(mid.x, 1.5f, 1e-5);
  // 0.65 is halfway between the keys at 0.3 and 1, so y is half of 7.
  EXPECT_NEAR(c.SamplePosition(0.65f).y, 3.5f, 1e-5);
  EXPECT_NEAR(vd::math::Angle(c.SampleRotation(0.25f), vd::math::FromEuler({0, 0, 45})), 0, 1e-2);
}

TEST_F(Clip, RotationsTakeTheShortWay) {
  // 350 degrees about z written as -10: halfway between 10 and -10 is 0, not 180.
  Write("assets/anims/Short.json", R"({"type": "AnimClip", "curves": [{"bone": "Hips",
    "rotation": [[0, 0, 0, 10], [1, 0, 0, 350]]}]})");
  vd::AnimClip* clip = f.GetEngine().Assets().Load<vd::AnimClip>("assets/anims/Short.json");
  ASSERT_NE(clip, nullptr);
  // The half angles are 5 and 175 degrees, so the quaternions' dot product is negative and one
  // must be negated before blending.
  EXPECT_NEAR(vd::math::Angle(clip->Curves()[0].SampleRotation(0.5f), Quat(1, 0, 0, 0)), 0, 1e-2);
}

TEST_F(Clip, KeysOutOfOrderAreSortedWithAWarning) {
  Write("assets/anims/Shuffled.json", R"({"type": "AnimClip", "length": 2, "curves": [{"bone": "Arm",
    "position": [[1, 1, 0, 0], [0, 0, 0, 0]]}]})");
  vd::LogCapture log;
  vd::AnimClip* clip = f.GetEngine().Assets().Load<vd::AnimClip>("assets/anims/Shuffled.json");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "AnimClip 'Shuffled': keys of bone 'Arm' are not in time order"), 1);
  // The given length of 2 wins over the last key's time of 1.
  EXPECT_EQ(clip->Length(), 2.0f);
  EXPECT_NEAR(clip->Curves()[0].SamplePosition(0.5f).x, 0.5f, 1e-6);
}

TEST_F(Clip, BadKeysFailTheLoad) {
  struct Case {
    const char* keys;
    const char* message;
  };
  // The counts include the time. Five zeros pass the count but leave a quaternion that cannot be
  // normalised.
  const Case cases[] = {
      {R"("position": [[0, 1, 2]])", "expected a list of 4 numbers"},
      {R"("rotation": [[0, 0, 0, 0, 0]])", "a rotation of zero length"},
      {R"("rotation": [[0, 1]])", "expected a list of 4 to 5 numbers"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string path = "assets/anims/BadKeys" + std::to_string(n++) + ".json";
    // The prefix leaves the curve, the list and the root object open; the suffix closes them.
    Write(path, std::string(R"({"type": "AnimClip", "curves": [{"bone": "Hips", )") + c.keys + "}]}");
    vd::LogCapture log;
    EXPECT_EQ(f.GetEngine().Assets().Load<vd::AnimClip>(path), nullptr) << c.message;
    EXPECT_TRUE(log.Contains(c.message)) << c.message;
  }
}

}  // namespace
}  // namespace anim_test
