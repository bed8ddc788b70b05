/*
 * Checks the shared humanoid rig first as plain data (names, parents, axes, heights), then as a
 * built transform hierarchy, and last through the skin weights that tie grid cells to its bones.
 * The weight tests repeat skinning by hand: Posed turns local rotations into world matrices, Skin
 * blends those with the bind poses, and the result is compared with cell centres. Both the
 * hierarchy test and Posed walk the bones once and look up a parent already handled, so they
 * depend on the parent-first order that the first test pins down.
 */
#include "contentgen/humanoid.h"
#include "engine/scene/world.h"
#include "fixtures/engine_fixture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using contentgen::Bone;
using contentgen::HumanoidRig;
using contentgen::Index;
using vd::Mat4;
using vd::Vec3;

// Compares element by element, as glm stores it: c picks the column and r the row, so a failure at
// [3][1] means the y translation.
void ExpectNear(const Mat4& a, const Mat4& b, float eps, const std::string& what) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], eps) << what << " [" << c << "][" << r << "]";
}

void ExpectNear(Vec3 a, Vec3 b, float eps, const std::string& what) {
  EXPECT_NEAR(glm::distance(a, b), 0.0f, eps)
      << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(HumanoidRig, BonesAndParentsInRigOrder) {
  // Rig order is depth first, so a pose recorded on one skin fits every other.
  const std::vector<std::pair<std::string, std::string>> expected = {{"Hips", "Skeleton"},
                                                                     {"Spine", "Hips"},
                                                                     {"Chest", "Spine"},
                                                                     {"Neck", "Chest"},
                                                                     {"Head", "Neck"},
                                                                     {"LeftUpperArm", "Chest"},
                                                                     {"LeftLowerArm", "LeftUpperArm"},
                                                                     {"LeftHand", "LeftLowerArm"},
                                                                     {"RightUpperArm", "Chest"},
                                                                     {"RightLowerArm", "RightUpperArm"},
                                                                     {"RightHand", "RightLowerArm"},
                                                                     {"LeftUpperLeg", "Hips"},
                                                                     {"LeftLowerLeg", "LeftUpperLeg"},
                                                                     {"LeftFoot", "LeftLowerLeg"},
                                                                     {"RightUpperLeg", "Hips"},
                                                                     {"RightLowerLeg", "RightUpperLeg"},
                                                                     {"RightFoot", "RightLowerLeg"}};
  const auto& rig = HumanoidRig();
  EXPECT_EQ(rig.rootName, "Skeleton");
  ASSERT_EQ(rig.bones.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& b = rig.bones[i];
    EXPECT_EQ(b.name, expected[i].first);
    // A bone directly under the root holds kRigRoot, which is not an index into bones, so it has
    // to be translated to the root's name before any lookup.
    const std::string parent = b.parent == contentgen::kRigRoot ? rig.rootName : rig.bones[b.parent].name;
    EXPECT_EQ(parent, expected[i].second) << b.name;
    // Code that builds world matrices in one forward pass needs this: when bone i is reached, its
    // parent's matrix must already exist.
    EXPECT_LT(b.parent, static_cast<int>(i)) << "a parent comes before its children";
  }
}

TEST(HumanoidRig, EachBonePointsItsLocalYAlongItself) {
  const auto& rig = HumanoidRig();
  for (int b = 0; b < contentgen::kBoneCount; ++b) {
    const auto& bone = rig.bones[b];
    // The tail is compared with Origin, so it is a point in the same space as the joint, not an
    // offset from it. Normalising leaves the direction alone to be checked.
    const Vec3 along = glm::normalize(bone.tail - rig.Origin(b));
    ExpectNear(rig.Axis(b), along, 1e-5f, bone.name);
    // Only a unit quaternion is a pure rotation; any drift in length here would be passed on to
    // all bones further down the chain.
    EXPECT_NEAR(glm::length(bone.localRotation), 1.0f, 1e-6f) << bone.name;
    // Chained bones end where their first child starts, so bone lengths are joint distances.
    for (int c = b + 1; c < contentgen::kBoneCount; ++c)
      if (rig.bones[c].parent == b) {
        // Hips and Chest each branch into three bones, so their tails need not meet their first
        // child, Spine or Neck. Head, hands and feet have no child and never get here.
        if (bone.name != "Hips" && bone.name != "Chest") ExpectNear(bone.tail, rig.Origin(c), 1e-6f, bone.name);
        break;
      }
  }
}

TEST(HumanoidRig, StandsAboutOnePointEightTallFacingPlusZ) {
  const auto& rig = HumanoidRig();
  EXPECT_NEAR(rig.bones[Index(Bone::Head)].tail.y, 1.8f, 1e-5f);
  EXPECT_LT(rig.Origin(Index(Bone::LeftHand)).x, -0.5f) << "the left hand is toward -x";
  EXPECT_GT(rig.Origin(Index(Bone::RightHand)).x, 0.5f);
  for (Bone foot : {Bone::LeftFoot, Bone::RightFoot}) {
    const int f = Index(foot);
    ExpectNear(rig.Axis(f), {0, 0, 1}, 1e-6f, "the foot points at the toes");
    EXPECT_GE(rig.Origin(f).y, 0.075f) << "ankles high enough for the floor clamp";
  }
  // Shared roll: every other bone's local +z faces forward at bind.
  for (int b = 0; b < contentgen::kBoneCount; ++b) {
    // A foot's local y already points along +z, and its local z is perpendicular to that, so the
    // feet cannot share the forward-facing roll.
    if (b == Index(Bone::LeftFoot) || b == Index(Bone::RightFoot)) continue;
    // Column 2 of a world matrix is where the bone's local z axis ends up in the world.
    ExpectNear(glm::normalize(Vec3(rig.bones[b].world[2])), {0, 0, 1}, 1e-6f, rig.bones[b].name);
  }
}

// The bones rebuilt as engine objects from their local placements: the bind poses must undo
// the world matrices that the transform hierarchy computes.
TEST(HumanoidRig, BindPosesInvertTheWorldMatricesOfTheBuiltHierarchy) {
  fixtures::EngineFixture f;
  const auto& rig = HumanoidRig();
  vd::SceneObject* root = vd::CreateObject(rig.rootName);
  ASSERT_NE(root, nullptr);
  std::vector<vd::SceneObject*> objects;
  // objects grows in rig order, so objects[b.parent] is filled by the time a child asks for it,
  // and objects[i] stays the counterpart of rig.bones[i].
  for (const auto& b : rig.bones) {
    vd::Transform* parent =
        b.parent == contentgen::kRigRoot ? &root->GetTransform() : &objects[b.parent]->GetTransform();
    vd::SceneObject* o = vd::CreateObject(b.name, parent);
    o->GetTransform().SetLocalPositionAndRotation(b.localPosition, b.localRotation);
    objects.push_back(o);
  }
  for (size_t i = 0; i < rig.bones.size(); ++i) {
    const Mat4& world = objects[i]->GetTransform().LocalToWorld();
    // Two separate claims: the stored world matrix agrees with the one the hierarchy computes, and
    // the stored bind pose is the inverse of the latter. The second is what keeps an unposed skin
    // in place.
    ExpectNear(world, rig.bones[i].world, 1e-5f, rig.bones[i].name + " world");
    ExpectNear(world * rig.bones[i].bindPose, Mat4(1), 1e-5f, rig.bones[i].name + " world x bind");
  }
}

TEST(HumanoidRig, MirrorSwapsSidesAndKeepsTheCentre) {
  const auto& rig = HumanoidRig();
  for (int b = 0; b < contentgen::kBoneCount; ++b) {
    const Bone m = contentgen::Mirror(Bone(b));
    // Mirroring twice must return the same bone, which rules out two bones sharing one mirror
    // image.
    EXPECT_EQ(contentgen::Mirror(m), Bone(b));
    const Vec3 o = rig.Origin(b), mo = rig.Origin(Index(m));
    // For a centre bone that mirrors to itself this compares x with -x, so it also requires the
    // bone to lie on the x = 0 plane.
    ExpectNear(mo, {-o.x, o.y, o.z}, 1e-6f, rig.bones[b].name);
  }
}

// Skins a point the way the voxel body does: blend the weighted (world x bind) matrices.
Vec3 Skin(const std::vector<Mat4>& world, const contentgen::BoneWeights& w, Vec3 p) {
  Mat4 m(0);
  // All four slots are read, even those of zero weight, so every index must name a real bone.
  // Weights that sum to 1 keep the blend affine, which is why the caller can drop w from the
  // result.
  for (int s = 0; s < 4; ++s) m += world[w.index[s]] * HumanoidRig().bones[w.index[s]].bindPose * w.weight[s];
  return Vec3(m * vd::Vec4(p, 1));
}

// World matrices of the rig with extra local rotations applied to some bones.
std::vector<Mat4> Posed(const std::map<Bone, vd::Quat>& turns) {
  const auto& rig = HumanoidRig();
  std::vector<Mat4> world;
  for (int b = 0; b < contentgen::kBoneCount; ++b) {
    const auto& bone = rig.bones[b];
    vd::Quat q = bone.localRotation;
    // The turn is multiplied on the right, so it acts in the bone's own bind frame: a turn about x
    // bends around the bone's local x axis, whichever way the bone points in the world.
    if (auto it = turns.find(Bone(b)); it != turns.end()) q = q * it->second;
    // Reads a matrix pushed earlier in this loop. A turned bone therefore carries its descendants
    // along, while its parent and the other branches keep their bind placement.
    const Mat4 parent = bone.parent == contentgen::kRigRoot ? Mat4(1) : world[bone.parent];
    world.push_back(parent * glm::translate(Mat4(1), bone.localPosition) * glm::mat4_cast(q));
  }
  return world;
}

// One cell, the bone it belongs to, and the complete set of non-zero weights it should get; a bone
// left out of expected must have no weight.
struct WeightCase {
  const char* what;
  contentgen::Cell cell;
  Bone primary;
  std::map<Bone, float> expected;
};

TEST(HumanoidWeights, CellsBesideAJointBlendAndTheRestAreRigid) {
  // In these cases each neighbouring joint that blends in takes 0.25 from the primary bone. The
  // chest corner has two such neighbours, Spine and LeftUpperArm, so Chest keeps 1 - 0.25 - 0.25 =
  // 0.5.
  const std::vector<WeightCase> cases = {
      {"forearm beside the elbow",
       {-6, 10, 0},
       Bone::LeftLowerArm,
       {{Bone::LeftLowerArm, 0.75f}, {Bone::LeftUpperArm, 0.25f}}},
      {"grip cell of the hand", {-9, 10, 0}, Bone::LeftHand, {{Bone::LeftHand, 1.0f}}},
      {"forearm beside the wrist",
       {7, 10, 0},
       Bone::RightLowerArm,
       {{Bone::RightLowerArm, 0.75f}, {Bone::RightHand, 0.25f}}},
      {"shin beside the knee",
       {2, 3, 0},
       Bone::RightLowerLeg,
       {{Bone::RightLowerLeg, 0.75f}, {Bone::RightUpperLeg, 0.25f}}},
      {"foot below the ankle", {-2, 1, 0}, Bone::LeftFoot, {{Bone::LeftFoot, 0.75f}, {Bone::LeftLowerLeg, 0.25f}}},
      {"sole", {-2, 0, 2}, Bone::LeftFoot, {{Bone::LeftFoot, 1.0f}}},
      {"pelvis centre stays off the thighs", {0, 7, 0}, Bone::Hips, {{Bone::Hips, 0.75f}, {Bone::Spine, 0.25f}}},
      {"top of the head", {0, 17, 0}, Bone::Head, {{Bone::Head, 1.0f}}},
      {"hat far above a joint", {5, 18, 5}, Bone::Head, {{Bone::Head, 1.0f}}},
      {"shoulder corner of the chest",
       {-3, 10, 0},
       Bone::Chest,
       {{Bone::Chest, 0.5f}, {Bone::Spine, 0.25f}, {Bone::LeftUpperArm, 0.25f}}},
  };
  for (const auto& c : cases) {
    const auto w = contentgen::ComputeWeights(HumanoidRig(), c.cell, c.primary);
    std::map<Bone, float> got;
    float sum = 0;
    for (int s = 0; s < 4; ++s) {
      // Slots without weight are skipped because their index carries no meaning, and slots naming
      // the same bone are added up. The sum below takes all slots, so a negative weight would
      // still show there.
      if (w.weight[s] > 0) got[Bone(w.index[s])] += w.weight[s];
      sum += w.weight[s];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f) << c.what;
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    // got[bone] yields 0 for a bone that is absent, which fails against its expected weight. With
    // the sizes equal, this proves both sets of bones are the same.
    for (auto [bone, weight] : c.expected) EXPECT_NEAR(got[bone], weight, 1e-6f) << c.what << " bone " << Index(bone);
  }
}

TEST(HumanoidWeights, BendingTheElbowMovesTheHandRigidlyAndLeavesTheBodyAlone) {
  const auto& rig = HumanoidRig();
  // Turns the forearm alone. The hand has no turn of its own and moves because it hangs below the
  // forearm.
  const auto bent = Posed({{Bone::LeftLowerArm, glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0))}});
  const auto rest = Posed({});
  const contentgen::Cell grip(-9, 10, 0), chest(0, 10, 0), rightHand(9, 10, 0);
  auto skin = [&](const std::vector<Mat4>& pose, contentgen::Cell c) {
    return Skin(pose, contentgen::ComputeWeights(rig, c, contentgen::ClassifyBodyCell(c)), contentgen::CellCenter(c));
  };
  for (auto c : {grip, chest, rightHand})
    ExpectNear(skin(rest, c), contentgen::CellCenter(c), 1e-5f, "rest pose leaves cubes in place");
  // None of the bones this cell follows lies below the left forearm, so the bend must leave it
  // exactly where the bind pose has it.
  ExpectNear(skin(bent, chest), contentgen::CellCenter(chest), 1e-5f, "chest");
  ExpectNear(skin(bent, rightHand), contentgen::CellCenter(rightHand), 1e-5f, "right hand");
  // The hand turns with the forearm about the elbow: it keeps its distance to the elbow.
  const Vec3 elbow = rig.Origin(Index(Bone::LeftLowerArm));
  const Vec3 moved = skin(bent, grip);
  // Without this, a hand that never moved would pass the distance check below. A quarter turn
  // shifts a point by about 1.41 times its distance from the axis.
  EXPECT_GT(glm::distance(moved, contentgen::CellCenter(grip)), 0.3f);
  // Holds because the grip cell follows LeftHand with weight 1. Blending in a bone that did not
  // turn would pull the cell off the arc and change the distance.
  EXPECT_NEAR(glm::distance(moved, elbow), glm::distance(contentgen::CellCenter(grip), elbow), 1e-5f);
}

}  // namespace
