// The pose recorder: a rig's pose into a pose asset and back, and the asset to its file and
// back.
#include "fixtures/fighter_fixture.h"

#include "engine/core/log.h"
#include "engine/store/atomic_file.h"
#include "game/tools/save_pose_helper.h"

#include <gtest/gtest.h>

namespace {

using game::CharacterPoseInfoSO;
using game::SavePoseHelper;

// Each test gets a fighter with the Blue skin, its rig, and a recorder on an object of its own,
// wired to that rig and to a pose asset that starts with no entries. Tests pose bones by name,
// call Save to copy each rig bone's local position and rotation into the asset, then check the
// asset, the bones after Load, or the JSON file that WriteFile and ReadFile exchange with the
// asset. A test that wants a stored pose has to call Save first.
class SavePoseHelperTest : public ::testing::Test {
 protected:
  // A fatal assertion here makes gtest skip the test body, so the tests use these pointers without
  // checking them again.
  void SetUp() override {
    fighter = f.SpawnOneSkin(game::TypeSkin::Blue);
    ASSERT_TRUE(fighter);
    rig = fighter->GetComponentInChildren<game::CharacterRig>();
    ASSERT_TRUE(rig);
    helper = vd::CreateObject("Recorder")->AddComponent<SavePoseHelper>();
    pose = f.GetEngine().Assets().Create<CharacterPoseInfoSO>("Test");
    helper->SetRig(rig);
    helper->SetData(pose);
  }
  vd::Transform* Bone(const char* name) const { return fighter->GetTransform().FindDeep(name); }

  fixtures::FighterFixture f;
  game::Character* fighter = nullptr;
  game::CharacterRig* rig = nullptr;
  SavePoseHelper* helper = nullptr;
  CharacterPoseInfoSO* pose = nullptr;
};

TEST_F(SavePoseHelperTest, SaveGivesOneEntryPerBoneInRigOrder) {
  // One bone is moved and another turned, so both halves of an entry are checked with values set
  // by the test.
  Bone("Hips")->SetLocalPosition({0, 0.55f, 0.1f});
  Bone("RightLowerArm")->SetLocalEulerAngles({60, 0, 10});
  vd::LogCapture log;
  helper->Save();
  EXPECT_TRUE(log.Contains("Save successfully!"));
  const auto& iks = rig->CharacterIKs();
  // Fatal, because the loop below indexes the entries by the rig's bone count.
  ASSERT_EQ(pose->PosRotInfos.size(), iks.size());
  for (size_t j = 0; j < iks.size(); ++j) {
    EXPECT_EQ(pose->PosRotInfos[j].Pos, iks[j]->GetTransform().LocalPosition()) << j;
    EXPECT_EQ(pose->PosRotInfos[j].Rot, iks[j]->GetTransform().LocalRotation()) << j;
  }
}

TEST_F(SavePoseHelperTest, LoadRightAfterSaveLeavesEveryBoneWhereItWas) {
  Bone("Spine")->SetLocalEulerAngles({25, -10, 0});
  helper->Save();
  std::vector<std::pair<vd::Vec3, vd::Quat>> before;
  for (auto& ik : rig->CharacterIKs())
    before.push_back({ik->GetTransform().LocalPosition(), ik->GetTransform().LocalRotation()});
  // No bone moves between Save and Load, so exact equality shows that the round trip adds no
  // drift.
  helper->Load();
  for (size_t j = 0; j < before.size(); ++j) {
    EXPECT_EQ(rig->CharacterIKs()[j]->GetTransform().LocalPosition(), before[j].first) << j;
    EXPECT_EQ(rig->CharacterIKs()[j]->GetTransform().LocalRotation(), before[j].second) << j;
  }
}

TEST_F(SavePoseHelperTest, LoadPutsAStoredPoseOnAtOnce) {
  Bone("LeftUpperLeg")->SetLocalEulerAngles({-40, 0, 0});
  helper->Save();
  const vd::Quat saved = Bone("LeftUpperLeg")->LocalRotation();
  // Undoes the saved turn; without this the check would pass even if Load did nothing.
  Bone("LeftUpperLeg")->SetLocalEulerAngles({0, 0, 0});
  helper->Load();
  // The expected value is normalised because setting a rotation normalises it. No frame runs after
  // Load, so the pose must be on when the call returns.
  EXPECT_EQ(Bone("LeftUpperLeg")->LocalRotation(), glm::normalize(saved)) << "as setting it directly puts it";
}

TEST_F(SavePoseHelperTest, TheFileReadsBackAsTheSamePose) {
  Bone("Head")->SetLocalEulerAngles({-12, 33, 4});
  Bone("Hips")->SetLocalPosition({0.05f, 0.61f, -0.02f});
  helper->Save();
  const auto saved = pose->PosRotInfos;
  const auto file = f.Data().Path() / "poses/Test.json";
  ASSERT_TRUE(helper->WriteFile(file));
  // Emptied so that the entries compared below can only come from the file; the copy in saved
  // keeps the originals.
  pose->PosRotInfos.clear();
  ASSERT_TRUE(helper->ReadFile(file));
  ASSERT_EQ(pose->PosRotInfos.size(), saved.size());
  for (size_t j = 0; j < saved.size(); ++j) {
    EXPECT_EQ(pose->PosRotInfos[j].Pos, saved[j].Pos) << j;
    // Compared by angle, as normalising can change the last bits of a rotation; positions must
    // match exactly.
    EXPECT_LT(vd::math::Angle(pose->PosRotInfos[j].Rot, saved[j].Rot), 1e-3f) << j << " (read back normalised)";
  }
  // The engine reads the file as a pose asset too.
  std::string error;
  f.WriteContent("assets/poses/Test.json", *vd::ReadWholeFile(file));
  auto asset = f.GetEngine().Assets().Acquire("assets/poses/Test.json", error);
  auto* loaded = dynamic_cast<CharacterPoseInfoSO*>(asset.get());
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->PosRotInfos.size(), saved.size());
  EXPECT_FALSE(loaded->IsPending);
}

TEST_F(SavePoseHelperTest, ABrokenFileLeavesThePoseAsItWas) {
  helper->Save();
  const auto saved = pose->PosRotInfos;
  const auto file = f.Data().Path() / "Broken.json";
  // This is valid JSON whose Pos has two numbers and whose entry has no Rot, so the contents fail
  // and not the parsing. With the missing file, that makes two failed reads and one warning for
  // each.
  vd::WriteFileAtomic(file, R"({"type": "CharacterPoseInfoSO", "PosRotInfos": [{"Pos": [1, 2]}]})");
  vd::LogCapture log;
  EXPECT_FALSE(helper->ReadFile(file));
  EXPECT_FALSE(helper->ReadFile(f.Data().Path() / "Missing.json"));
  EXPECT_EQ(pose->PosRotInfos.size(), saved.size());
  EXPECT_EQ(log.Count(vd::LogLevel::Warning), 2);
}

TEST_F(SavePoseHelperTest, AShortPoseLoadsTheBonesItHasAndWarns) {
  helper->Save();
  pose->PosRotInfos.resize(3);
  // Index 2 is the last of the three entries kept. Its new rotation was never on the bone, so
  // finding it there proves that Load applied the entry.
  pose->PosRotInfos[2].Rot = vd::math::FromEuler({0, 90, 0});
  vd::LogCapture log;
  helper->Load();
  EXPECT_EQ(rig->CharacterIKs()[2]->GetTransform().LocalRotation(), glm::normalize(pose->PosRotInfos[2].Rot));
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "has 3 entries for 17 bones"), 1);
}

TEST_F(SavePoseHelperTest, WithoutARigOrAPoseNothingHappens) {
  vd::LogCapture log;
  // The pose stays set, so the missing rig alone must stop both calls, each with one warning.
  // Nothing was saved earlier, so the pose must still be empty.
  helper->SetRig(nullptr);
  helper->Save();
  helper->Load();
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "needs a rig and a pose asset"), 2);
  EXPECT_TRUE(pose->PosRotInfos.empty());
}

}  // namespace
