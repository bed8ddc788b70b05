// The pose lab scene: one fighter held still with its limb handles live, the scripted drag
// of its right hand, and saving and loading poses through the lab.
#include "fixtures/engine_fixture.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/store/atomic_file.h"
#include "game/fighters/character.h"
#include "game/tools/pose_lab.h"
#include "game/tools/scripted_drag.h"

#include <gtest/gtest.h>

namespace {

using vd::Vec3;

// Loads the PoseLab scene in a real engine and checks what the lab does to one fighter's bones,
// its pose files and its choice of skin. SetUp keeps pointers to the lab, the scripted drag and
// the fighter's current skin; the tests then turn or read bones through that skin. Bone and Cubes
// both go through the skin pointer, so a test that changes the skin must fetch it again before
// looking at a bone.
class PoseLabScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f.LoadScene("PoseLab"));
    lab = vd::FindByType<game::PoseLab>();
    drag = vd::FindByType<game::ScriptedDrag>();
    ASSERT_TRUE(lab && drag && lab->Fighter());
    f.Frames(2);
    skin = lab->Fighter()->CurrentSkin();
    ASSERT_TRUE(skin);
  }
  // Searches by name on each call. The tests use the result without a null check, so the name has
  // to exist under the current skin.
  vd::Transform* Bone(const char* name) const { return skin->GetTransform().FindDeep(name); }
  // Positions come in the order of Voxels(), so two results can be compared index by index as long
  // as the skin has not changed between them.
  std::vector<Vec3> Cubes() const {
    std::vector<Vec3> out;
    for (auto& v : skin->CharacterVoxel()->Voxels()) out.push_back(v->GetTransform().Position());
    return out;
  }

  // The scene lives in the fixture's engine; the three pointers below are only borrowed from it.
  fixtures::EngineFixture f;
  game::PoseLab* lab = nullptr;
  game::ScriptedDrag* drag = nullptr;
  game::CharacterSkin* skin = nullptr;
};

TEST_F(PoseLabScene, HoldsOneFighterStillWithItsHandlesLive) {
  EXPECT_FALSE(skin->Animator()->Enabled()) << "only the handles pose the bones";
  ASSERT_TRUE(skin->CharacterDummyPoint());
  EXPECT_TRUE(skin->CharacterDummyPoint()->GetObject().ActiveInHierarchy());
  EXPECT_EQ(lab->Recorder()->Rig(), skin->CharacterRig());
  EXPECT_EQ(lab->Status(), "loaded Guard");
}

TEST_F(PoseLabScene, TheScriptedDragBendsTheRightArmTowardItsPoint) {
  const auto before = Cubes();
  const Vec3 hand = Bone("RightHand")->Position();
  const Vec3 leftHand = Bone("LeftHand")->Position();
  // Nothing calls the drag from here: it moves the hand by itself while the frames run.
  f.Frames(88);
  const Vec3 after = Bone("RightHand")->Position();
  EXPECT_GT(after.x - hand.x, 0.1f) << "forward, toward the drag point";
  EXPECT_GT(after.y - hand.y, 0.1f) << "and up";
  EXPECT_LT(glm::distance(Bone("LeftHand")->Position(), leftHand), 0.02f) << "the other arm stays";
  // The right arm's cubes went with it; the feet did not move.
  const auto now = Cubes();
  const auto* mesh = skin->CharacterVoxel()->GetComponent<vd::SkinnedMeshRenderer>()->SharedMesh();
  int armMoved = 0, arm = 0, feetMoved = 0;
  for (size_t i = 0; i < now.size(); ++i) {
    // Weight entry i is read as that of cube i, so the mesh and the voxel list must share one
    // order. Only the first bone index of the entry decides which limb the cube counts for.
    const int bone = mesh->BoneWeights()[i].index[0];
    const float d = glm::distance(now[i], before[i]);
    if (bone == 9 || bone == 10) {  // the right forearm and hand
      ++arm;
      armMoved += d > 0.1f;
    }
    if (bone == 13 || bone == 16) feetMoved += d > 0.02f;
  }
  // Whole-number arithmetic: with 10 arm cubes the bound is 30 / 4 = 7, so at least 8 must move.
  // With no arm cubes this reads 0 > 0 and fails, so a wrong bone index cannot pass unnoticed.
  EXPECT_GT(armMoved, arm * 3 / 4);
  EXPECT_EQ(feetMoved, 0);
}

TEST_F(PoseLabScene, SavesThePoseToAFileAndLoadsItBack) {
  Bone("Spine")->SetLocalEulerAngles({30, 0, 0});
  ASSERT_TRUE(lab->SavePose("LabTest")) << lab->Status();
  const auto file = f.Content().Path() / "assets/poses/LabTest.json";
  ASSERT_TRUE(std::filesystem::exists(file)) << "new poses go to the first content folder";
  EXPECT_NE(vd::ReadWholeFile(file)->find("\"SprIcon\": \"sprites/poses/LabTest.png\""), std::string::npos);
  const vd::Quat saved = Bone("Spine")->LocalRotation();
  // The bone is turned away from the saved pose first; otherwise the check after LoadPose would
  // pass even if loading did nothing.
  Bone("Spine")->SetLocalEulerAngles({-10, 20, 0});
  ASSERT_TRUE(lab->LoadPose("LabTest"));
  EXPECT_LT(vd::math::Angle(Bone("Spine")->LocalRotation(), saved), 1e-3f);
  const auto names = lab->PoseNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "LabTest"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Guard"), names.end());
}

TEST_F(PoseLabScene, RefusesNamesThatAreNotPlainWords) {
  vd::LogCapture log;
  // One name for each kind of refusal: empty, climbing out of the folder, a space inside, and a
  // subfolder.
  for (const char* bad : {"", "../Escape", "a b", "x/y"}) {
    EXPECT_FALSE(lab->SavePose(bad)) << bad;
    EXPECT_FALSE(lab->LoadPose(bad)) << bad;
  }
  EXPECT_FALSE(std::filesystem::exists(f.Content().Path() / "Escape.json"));
}

TEST_F(PoseLabScene, ASkinChangeKeepsThePose) {
  Bone("LeftUpperLeg")->SetLocalEulerAngles({-50, 0, 0});
  const vd::Quat leg = Bone("LeftUpperLeg")->LocalRotation();
  lab->SelectSkin(game::TypeSkin::Samurai);
  // The member still points at the previous skin, and the checks below are about the new one.
  skin = lab->Fighter()->CurrentSkin();
  ASSERT_EQ(skin->GetObject().Name(), "Skin_Samurai");
  EXPECT_LT(vd::math::Angle(Bone("LeftUpperLeg")->LocalRotation(), leg), 1e-3f);
  EXPECT_FALSE(skin->Animator()->Enabled());
  EXPECT_TRUE(skin->CharacterDummyPoint()->GetObject().ActiveInHierarchy());
  EXPECT_EQ(lab->Recorder()->Rig(), skin->CharacterRig());
}

}  // namespace
