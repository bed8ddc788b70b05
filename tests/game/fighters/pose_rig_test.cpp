// The pose rig: recording, the 2-second blends into recorded and stored poses, and what a
// blend does with several at once, with the time scale, and with poses that do not fit.
#include "fixtures/engine_fixture.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"
#include "game/fighters/character_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::CharacterPoseInfoSO;
using game::CharacterRig;
using game::PosRotInfo;
using vd::Quat;
using vd::Vec3;

constexpr double kDt = 1.0 / 60.0;

// The rig's CharacterIKs, the entries of a pose and Bones() are matched by index alone. Entry i
// means the same bone in all three, so the order in which SetUp builds the hierarchy matters to
// the tests.
class PoseRigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Root > Upper > Lower, Root > Side: three pose bones in hierarchy order.
    root = vd::CreateObject("Skeleton");
    upper = &vd::CreateObject("Upper", &root->GetTransform())->GetTransform();
    lower = &vd::CreateObject("Lower", upper)->GetTransform();
    side = &vd::CreateObject("Side", &root->GetTransform())->GetTransform();
    upper->SetLocalPosition({0, 1, 0});
    lower->SetLocalPosition({0, 0.5f, 0});
    side->SetLocalPosition({0.3f, 0.2f, 0});
    rig = root->AddComponent<CharacterRig>();
    // Collects the bones, so it has to run after the whole hierarchy exists.
    rig->Init_Editor();
  }

  CharacterPoseInfoSO* MakePose(std::vector<PosRotInfo> infos) {
    auto* p = f.GetEngine().Assets().Create<CharacterPoseInfoSO>("pose");
    p->PosRotInfos = std::move(infos);
    return p;
  }
  static PosRotInfo Info(Vec3 pos, Vec3 euler) { return {pos, vd::math::FromEuler(euler)}; }
  CharacterPoseInfoSO* TargetPose() {
    return MakePose(
        {Info({0, 1.2f, 0.1f}, {40, 0, 10}), Info({0, 0.5f, 0}, {-70, 20, 0}), Info({0.35f, 0.1f, 0}, {0, 0, 90})});
  }
  std::vector<vd::Transform*> Bones() const { return {upper, lower, side}; }

  // Where setting the pose directly puts each bone: the target as a transform holds it.
  static void ExpectOn(vd::Transform* t, const PosRotInfo& target) {
    // Exact equality is meant: the last step of a blend must put the target itself on the bone,
    // not a value near it.
    EXPECT_EQ(t->LocalPosition(), target.Pos) << t->GetObject().Name();
    EXPECT_EQ(t->LocalRotation(), glm::normalize(target.Rot)) << t->GetObject().Name();
  }

  fixtures::EngineFixture f;
  vd::SceneObject* root = nullptr;
  vd::Transform *upper = nullptr, *lower = nullptr, *side = nullptr;
  CharacterRig* rig = nullptr;
};

TEST_F(PoseRigTest, TheListHoldsTheBonesBelowTheRootInHierarchyOrder) {
  ASSERT_EQ(rig->CharacterIKs().size(), 3u);
  EXPECT_EQ(rig->CharacterIKs()[0]->GetObject().Name(), "Upper");
  EXPECT_EQ(rig->CharacterIKs()[1]->GetObject().Name(), "Lower");
  EXPECT_EQ(rig->CharacterIKs()[2]->GetObject().Name(), "Side");
  EXPECT_EQ(root->GetComponent<game::CharacterIK>(), nullptr) << "the root carries none";
}

TEST_F(PoseRigTest, ABlendIntoAStoredPoseEndsExactlyOnIt) {
  CharacterPoseInfoSO* pose = TargetPose();
  rig->Load(pose);
  f.Runner().Frames(5, kDt);
  // Rotations are compared because the stored position of Lower, (0, 0.5, 0), is also where it
  // starts and would look finished from the first frame.
  for (size_t i = 0; i < 3; ++i) EXPECT_NE(Bones()[i]->LocalRotation(), pose->PosRotInfos[i].Rot) << "still on its way";
  f.Runner().AdvanceGameTime(CharacterRig::kBlendSeconds, kDt);
  f.Runner().Frames(2, kDt);
  for (size_t i = 0; i < 3; ++i) ExpectOn(Bones()[i], pose->PosRotInfos[i]);
}

TEST_F(PoseRigTest, EachStepTakesItsFractionOfWhatIsLeft) {
  // The first step's value is the eased fraction of one frame of the 2 s.
  CharacterPoseInfoSO* pose =
      MakePose({Info({0, 3, 0}, {0, 0, 0}), Info({0, 0.5f, 0}, {0, 0, 0}), Info({0.3f, 0.2f, 0}, {0, 0, 0})});
  rig->Load(pose);
  f.Runner().Frame(kDt);
  const float t = static_cast<float>(kDt / CharacterRig::kBlendSeconds);
  // Here t is 1/120, so v is about 0.0166 and the bone rises from 1 to about 1.0332.
  const float v = 1 - (1 - t) * (1 - t);  // quadratic ease-out
  EXPECT_NEAR(upper->LocalPosition().y, 1 + 2 * v, 1e-5f);
  f.Runner().Frame(kDt);
  // The elapsed fraction is now 2/120 and v2 about 0.0331, applied to the 1.9668 still missing,
  // which gives 1.0982. Blending from the start position would give 1.0661.
  const float t2 = 2 * t, v2 = 1 - (1 - t2) * (1 - t2);
  const float y1 = 1 + 2 * v;
  EXPECT_NEAR(upper->LocalPosition().y, y1 + (3 - y1) * v2, 1e-5f) << "from where the bone is, not from the start";
}

TEST_F(PoseRigTest, ABlendFromThePoseItselfChangesNothingOnAnyFrame) {
  std::vector<PosRotInfo> here;
  for (vd::Transform* t : Bones()) here.push_back({t->LocalPosition(), t->LocalRotation()});
  rig->Load(MakePose(here));
  // 130 frames cover the 120 of the blend and ten after it. Equality is exact, so blending a value
  // with itself must return it unchanged at every fraction, with no drift from rounding.
  for (int i = 0; i < 130; ++i) {
    f.Runner().Frame(kDt);
    for (size_t b = 0; b < 3; ++b) {
      ASSERT_EQ(Bones()[b]->LocalPosition(), here[b].Pos) << "frame " << i;
      ASSERT_EQ(Bones()[b]->LocalRotation(), here[b].Rot) << "frame " << i;
    }
  }
}

TEST_F(PoseRigTest, RecordKeepsTheLastPoseAndLoadBlendsBackToIt) {
  upper->SetLocalEulerAngles({10, 0, 0});
  rig->Record();
  upper->SetLocalEulerAngles({50, 0, 0});
  side->SetLocalPosition({1, 1, 1});
  // Replaces the first recording, so the 10 degree pose must not come back.
  rig->Record();
  const Quat recorded = upper->LocalRotation();
  const Vec3 recordedSide = side->LocalPosition();
  upper->SetLocalEulerAngles({-80, 30, 0});
  side->SetLocalPosition({-2, 0, 0});
  rig->Load();
  // The extra 0.05 s is three frames, so that rounding in the summed time cannot leave the blend
  // one step short.
  f.Runner().AdvanceGameTime(CharacterRig::kBlendSeconds + 0.05, kDt);
  EXPECT_EQ(upper->LocalRotation(), recorded);
  EXPECT_EQ(side->LocalPosition(), recordedSide);
}

TEST_F(PoseRigTest, LoadBeforeAnyRecordKeepsTheRotationsFinite) {
  upper->SetLocalEulerAngles({30, 0, 0});
  const Quat before = upper->LocalRotation();
  rig->Load();
  f.Runner().AdvanceGameTime(CharacterRig::kBlendSeconds + 0.05, kDt);
  // A zero quaternion has no direction, and normalizing it divides by zero. The resulting NaN
  // would stay in the bone, so the rotation has to be left as it was.
  EXPECT_EQ(upper->LocalRotation(), before) << "an unrecorded (zero) rotation is no target";
  EXPECT_FALSE(std::isnan(upper->LocalRotation().w));
}

TEST_F(PoseRigTest, ASecondBlendRunsBesideTheFirstAndTheLaterTargetWins) {
  CharacterPoseInfoSO* first = TargetPose();
  CharacterPoseInfoSO* second = MakePose(
      {Info({0, 0.6f, -0.2f}, {-30, 10, 0}), Info({0, 0.4f, 0}, {20, 0, 0}), Info({0.2f, 0.4f, 0}, {0, 45, 0})});
  // A copy of the skeleton that gets the second blend alone.
  vd::SceneObject* copy = vd::Clone(*root);
  auto* soloRig = copy->GetComponent<CharacterRig>();
  vd::Transform* soloUpper = copy->GetTransform().Find("Upper");
  ASSERT_TRUE(soloRig && soloUpper);
  rig->Load(first);
  f.Runner().Frames(20, kDt);
  // Both upper bones start the second blend from the same place, so a difference ten frames later
  // comes from the first blend. Only Upper is aligned, as only Upper is compared.
  soloUpper->SetLocalPosition(upper->LocalPosition());
  soloUpper->SetLocalRotation(upper->LocalRotation());
  rig->Load(second);
  soloRig->Load(second);
  f.Runner().Frames(10, kDt);
  EXPECT_NE(upper->LocalPosition(), soloUpper->LocalPosition()) << "the first blend still pulls";
  // The first blend ends 20 frames ahead of the second. After that only the second pulls, and its
  // last step takes the full remaining way, which wipes out whatever the first left.
  f.Runner().AdvanceGameTime(CharacterRig::kBlendSeconds + 0.1, kDt);
  for (size_t i = 0; i < 3; ++i) ExpectOn(Bones()[i], second->PosRotInfos[i]);
}

// The length in frames is 2 s divided by the scale, times 60: 120 at full speed and 2 / 0.125 * 60
// = 960 at an eighth.
struct ScaleCase {
  float scale;
  int framesToEnd;  // at 1/60 s of real time; -1: never
};

class PoseRigScaleTest : public PoseRigTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(PoseRigScaleTest, TheBlendCountsScaledGameTime) {
  const ScaleCase c = GetParam();
  vd::Time::SetScale(c.scale);
  f.Runner().Frame(kDt);  // the scale applies from the next frame
  CharacterPoseInfoSO* pose = TargetPose();
  rig->Load(pose);
  // Held off target before every frame, the bone shows on which frames the blend pulls it.
  const Vec3 held(0, 0.2f, 0);
  int pulled = 0;
  // The limit lies above the longest case of 960 frames. The loop is meant to end at the break, on
  // the first frame that leaves the bone where it was put.
  for (int frame = 0; frame < 1200; ++frame) {
    upper->SetLocalPosition(held);
    f.Runner().Frame(kDt);
    if (upper->LocalPosition() == held) break;
    ++pulled;
  }
  if (c.framesToEnd < 0) {
    EXPECT_EQ(pulled, 0) << "a stopped clock does not move it";
  } else {
    EXPECT_NEAR(pulled, c.framesToEnd, 1) << "frames of 1/60 s the blend lasts";
    // Lower is checked because the loop keeps overwriting the position of Upper.
    ExpectOn(lower, pose->PosRotInfos[1]);
  }
}

// Google Test needs these names to be unique and free of spaces and signs. A scale other than 1
// and 0 is named EighthSpeed, so a further case needs a name of its own.
std::string NameOf(const ScaleCase& c) {
  return c.scale == 1.0f ? "FullSpeed" : c.scale == 0.0f ? "Stopped" : "EighthSpeed";
}
// Google Test finds this through the namespace of ScaleCase; without it a failed case would show
// the struct as raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << "time scale " << c.scale; }

INSTANTIATE_TEST_SUITE_P(Scales, PoseRigScaleTest,
                         ::testing::Values(ScaleCase{1.0f, 120}, ScaleCase{0.125f, 960}, ScaleCase{0.0f, -1}),
                         [](const auto& info) { return NameOf(info.param); });

TEST_F(PoseRigTest, AShortPoseBlendsTheBonesItHasAndWarnsOnce) {
  vd::LogCapture log;
  CharacterPoseInfoSO* pose = MakePose({Info({0, 2, 0}, {20, 0, 0}), Info({0, 0.7f, 0}, {0, 0, 30})});
  const Vec3 sideBefore = side->LocalPosition();
  const Quat sideRotation = side->LocalRotation();
  rig->Load(pose);
  f.Runner().AdvanceGameTime(CharacterRig::kBlendSeconds + 0.05, kDt);
  ExpectOn(upper, pose->PosRotInfos[0]);
  ExpectOn(lower, pose->PosRotInfos[1]);
  EXPECT_EQ(side->LocalPosition(), sideBefore);
  EXPECT_EQ(side->LocalRotation(), sideRotation);
  // One warning for a blend of over 120 frames, so the steps must not repeat it.
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "has 2 entries for 3 bones"), 1);
}

TEST_F(PoseRigTest, NoPoseIsAWarningAndNoBlend) {
  vd::LogCapture log;
  const Vec3 before = upper->LocalPosition();
  // This is the overload that takes a pose; Load without an argument blends to the recording
  // instead.
  rig->Load(nullptr);
  f.Runner().Frames(10, kDt);
  EXPECT_EQ(upper->LocalPosition(), before);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "no pose"), 1);
}

// The blend holds the rig by a handle: when the rig goes mid-blend its remaining steps find no
// rig and do nothing, and another rig blending at the same time still ends on its pose.
TEST_F(PoseRigTest, ARigDestroyedDuringItsBlendIsLeftAlone) {
  vd::SceneObject* otherRoot = vd::CreateObject("Other");
  vd::Transform* otherBone = &vd::CreateObject("Bone", &otherRoot->GetTransform())->GetTransform();
  auto* other = otherRoot->AddComponent<CharacterRig>();
  other->Init_Editor();
  CharacterPoseInfoSO* otherPose = MakePose({Info({0, 2, 0}, {0, 90, 0})});

  vd::LogCapture log;
  rig->Load(TargetPose());
  other->Load(otherPose);
  f.Runner().Frames(10, kDt);
  // Taken before the destruction: the raw pointers rig and upper must not be followed after it,
  // while a Ref can still be asked whether its object is there.
  vd::Ref<CharacterRig> rigRef(rig);
  vd::Ref<vd::Transform> boneRef(upper);
  vd::Destroy(root);
  f.Runner().AdvanceGameTime(CharacterRig::kBlendSeconds, kDt);
  f.Runner().Frames(2, kDt);
  EXPECT_FALSE(rigRef);
  EXPECT_FALSE(boneRef) << "the bones went with the rig";
  EXPECT_EQ(f.GetEngine().Objects().ObjectCount(), 2) << "only the other rig and its bone are left";
  ExpectOn(otherBone, otherPose->PosRotInfos[0]);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning) + log.Count(vd::LogLevel::Error), 0);
}

}  // namespace
