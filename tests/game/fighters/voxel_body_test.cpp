// The voxel body: when it places its cubes, where it puts them and the weapon anchors, what
// its guard does with content that does not fit, and the colour bake.
#include "fixtures/fighter_fixture.h"
#include "fixtures/voxel_body_data.h"

#include "engine/core/log.h"
#include "engine/time/time.h"
#include "game/fighters/character_voxel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::CharacterVoxel;
using game::Voxel;
using vd::Vec3;

constexpr double kDt = 1.0 / 60.0;

using fixtures::BodySpec;

// Builds a small body from a BodySpec, on a duel level unless bonus is true. Spawn must come first
// in a test, because Bone and Anchor search below the root it sets.
class VoxelBodyTest : public ::testing::Test {
 protected:
  explicit VoxelBodyTest(bool bonus = false) : f(bonus) {}

  // Writes the mesh and the prefab to the same two paths each time, then loads and instantiates
  // them. Returns null if the prefab does not load or holds no body, which the tests assert on.
  CharacterVoxel* Spawn(const BodySpec& spec) {
    f.WriteContent("assets/meshes/Test.json", fixtures::BodyMesh(spec));
    f.WriteContent("prefabs/Body.json", fixtures::BodyPrefab(spec));
    vd::Prefab* prefab = f.LoadPrefab("prefabs/Body.json");
    if (!prefab) return nullptr;
    root = vd::Instantiate(*prefab);
    return root ? root->GetComponentInChildren<CharacterVoxel>() : nullptr;
  }
  // The index is not checked; the caller must stay below the number of cubes.
  Vec3 CubeAt(CharacterVoxel* body, int i) const {
    return body->Voxels()[static_cast<size_t>(i)]->GetTransform().Position();
  }
  vd::Transform* Bone(int k) const { return root->GetTransform().Find("B" + std::to_string(k)); }
  vd::Transform* Anchor(const char* name) const { return root->GetTransform().Find(name); }
  // Runs frames until the next one to run is odd or even.
  void FramesUntilNextIs(bool odd) {
    f.Runner().Frame(kDt);
    if (((vd::Time::Frame() + 1) % 2 == 1) != odd) f.Runner().Frame(kDt);
  }

  fixtures::FighterFixture f;
  vd::SceneObject* root = nullptr;
};

// The same bodies on a bonus level, where cubes are placed on each frame and a test need not care
// whether the frame number is odd.
class BonusVoxelBodyTest : public VoxelBodyTest {
 protected:
  BonusVoxelBodyTest() : VoxelBodyTest(true) {}
};

TEST_F(VoxelBodyTest, OnADuelLevelTheCubesMoveOnOddFramesOnly) {
  CharacterVoxel* body = Spawn({});
  ASSERT_TRUE(body);
  f.Runner().Frames(3, kDt);
  for (int n = 0; n < 6; ++n) {
    const Vec3 before = CubeAt(body, 0);
    // Moves the bone to a new height in each round, 1.25, then 1.5 and so on, so a cube left in
    // its old place cannot pass for one that followed. Six rounds cover three odd and three even
    // frames.
    Bone(0)->SetLocalPosition({0, 1 + 0.25f * (n + 1), 0});
    f.Runner().Frame(kDt);
    // Read after the frame has run, so it is the number of the frame that did or did not place the
    // cubes.
    const bool odd = vd::Time::Frame() % 2 == 1;
    if (odd) {
      EXPECT_EQ(CubeAt(body, 0), Vec3(0, 1 + 0.25f * (n + 1), 0)) << "frame " << vd::Time::Frame();
    } else {
      EXPECT_EQ(CubeAt(body, 0), before) << "frame " << vd::Time::Frame();
    }
  }
}

TEST_F(BonusVoxelBodyTest, OnABonusLevelTheCubesMoveOnEveryFrame) {
  CharacterVoxel* body = Spawn({});
  ASSERT_TRUE(body);
  f.Runner().Frames(3, kDt);
  for (int n = 0; n < 4; ++n) {
    // Four frames in a row include both odd and even ones, so placing on odd frames alone would
    // fail here.
    Bone(0)->SetLocalPosition({0.5f * n, 2, 0});
    f.Runner().Frame(kDt);
    EXPECT_EQ(CubeAt(body, 0), Vec3(0.5f * n, 2, 0)) << "frame " << vd::Time::Frame();
  }
}

TEST_F(BonusVoxelBodyTest, AfterBreakNothingIsPlacedAnyMore) {
  CharacterVoxel* body = Spawn({});
  ASSERT_TRUE(body);
  f.Runner().Frames(3, kDt);
  // Cube 7 follows bone 1, as 7 % 6 = 1; that is the bone moved after the break.
  const Vec3 placed = CubeAt(body, 7);
  body->Break();
  Bone(1)->SetLocalPosition({3, 3, 3});
  f.Runner().Frames(4, kDt);
  EXPECT_TRUE(body->IsBreak());
  // Placed, it would have gone 3 to the side with its bone; loose, it only falls.
  EXPECT_NEAR(CubeAt(body, 7).x, placed.x, 0.05f);
  EXPECT_NEAR(CubeAt(body, 7).z, placed.z, 0.05f);
  EXPECT_LE(CubeAt(body, 7).y, placed.y);
}

TEST_F(BonusVoxelBodyTest, BreakHandsEveryCubeToPhysicsWhereItStands) {
  CharacterVoxel* body = Spawn({});
  ASSERT_TRUE(body);
  f.Runner().Frames(3, kDt);
  for (auto& v : body->Voxels()) ASSERT_TRUE(v->Body() && v->Body()->IsKinematic());
  // Taken before Break and compared before another frame runs, so the switch to physics must not
  // shift the cube.
  const Vec3 at = CubeAt(body, 30);
  body->Break();
  for (auto& v : body->Voxels()) {
    ASSERT_FALSE(v->Body()->IsKinematic());
    ASSERT_EQ(v->Body()->Velocity(), Vec3(0)) << "no push";
  }
  EXPECT_EQ(CubeAt(body, 30), at);
  f.Runner().AdvanceGameTime(0.3, kDt);
  // Under earth's gravity a free fall of 0.3 seconds covers about 0.44, so 0.2 leaves room for the
  // physics step.
  EXPECT_LT(CubeAt(body, 30).y, at.y - 0.2f) << "it falls";
  EXPECT_NEAR(CubeAt(body, 30).x, at.x, 0.05f);
}

TEST_F(BonusVoxelBodyTest, WithoutALevelNothingIsPlaced) {
  // Removed at once and before the body is spawned, so no frame of the body's life has a level.
  vd::DestroyImmediately(&f.Level()->GetObject());
  CharacterVoxel* body = Spawn({});
  ASSERT_TRUE(body);
  f.Runner().Frames(4, kDt);
  EXPECT_EQ(CubeAt(body, 3), Vec3(0)) << "the cubes keep their authored places";
}

// Which cubes and anchors a body moves when its content does not fit.
struct GuardCase {
  const char* what;
  BodySpec spec;
  int movedCubes;  // cubes 0 .. movedCubes-1 move, the others do not
  // Whether each weapon anchor leaves the origin.
  bool leftAnchor, rightAnchor;
};

// Test listings show the case by its name.
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.what; }

class VoxelGuardTest : public BonusVoxelBodyTest, public ::testing::WithParamInterface<GuardCase> {};

// Relies on the origin being the authored place of cubes and anchors. A placed cube stands at a
// height of 1 or more in these bodies, so any position other than zero means it was moved.
TEST_P(VoxelGuardTest, PlacesWhatItCanAndNoMore) {
  const GuardCase& c = GetParam();
  CharacterVoxel* body = Spawn(c.spec);
  ASSERT_TRUE(body);
  // Taken before the first frame, to compare with the turn after placing.
  const vd::Quat leftTurn = Anchor("AnchorL")->Rotation();
  f.Runner().Frames(3, kDt);
  for (int i = 0; i < c.spec.cubes; ++i) {
    const bool moved = CubeAt(body, i) != Vec3(0);
    ASSERT_EQ(moved, i < c.movedCubes) << c.what << ": cube " << i;
  }
  EXPECT_EQ(Anchor("AnchorL")->Position() != Vec3(0), c.leftAnchor) << c.what;
  EXPECT_EQ(Anchor("AnchorR")->Position() != Vec3(0), c.rightAnchor) << c.what;
  EXPECT_EQ(Anchor("AnchorL")->Rotation(), leftTurn) << "only positions are written";
}

// The left anchor rides on vertex 4 and the right one on vertex 159. With 120 cubes for the
// default mesh, index 4 is reached and 159 is not, so only the left anchor moves; with 3 vertices
// neither does. A mismatch in the bones stops the whole body: nothing is placed, not even the
// cubes whose own bones exist.
INSTANTIATE_TEST_SUITE_P(Content, VoxelGuardTest,
                         ::testing::Values(GuardCase{"all fits", {}, 200, true, true},
                                           GuardCase{"fewer fake bones than renderer bones",
                                                     {.rendererBones = 7, .fakeBones = 6, .bindPoses = 7},
                                                     0,
                                                     false,
                                                     false},
                                           GuardCase{
                                               "fewer than six fake bones",
                                               {.rendererBones = 5, .fakeBones = 5, .bindPoses = 5, .weightedBones = 5},
                                               0,
                                               false,
                                               false},
                                           GuardCase{"fewer cubes than vertices", {.cubes = 120}, 120, true, false},
                                           GuardCase{"100 vertices", {.vertices = 100, .cubes = 100}, 100, true, false},
                                           GuardCase{"3 vertices", {.vertices = 3, .cubes = 3}, 3, false, false}),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           // GoogleTest allows letters, digits and underscores in these names, so
                           // "100 vertices" becomes "100_vertices". The cast matters because
                           // isalnum is undefined for negative char values.
                           for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

TEST_F(BonusVoxelBodyTest, AWeightOnABoneTheRendererLacksCountsForNothing) {
  // The mesh has 8 bind poses, the renderer 6 bones: vertex 9 names bone 7.
  vd::LogCapture log;
  // With 8 bind poses, bone 7 is valid for the mesh itself; it is the renderer's list of 6 that
  // lacks it.
  CharacterVoxel* body = Spawn({.bindPoses = 8, .badVertex = 9, .badBone = 7});
  ASSERT_TRUE(body);
  f.Runner().Frames(3, kDt);
  EXPECT_EQ(CubeAt(body, 9), Vec3(0)) << "a zero matrix takes it to the origin";
  // Its neighbour is unharmed: cube 10 follows bone 10 % 6 = 4, at height 5.
  EXPECT_EQ(CubeAt(body, 10), Vec3(1.0f, 1 + 10 % 6, 0));
  // The cubes are placed on several frames, but the warning comes once and does not fill the log.
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "vertex 9 is weighted to bone 7 of 6"), 1);
}

TEST_F(BonusVoxelBodyTest, TheOffsetTurnsAndScalesWithTheSixthBone) {
  CharacterVoxel* body = Spawn({.offset = {0.5f, 0, 0}});
  ASSERT_TRUE(body);
  // Cube 1 does not follow this bone, so the change can reach it only through the offset.
  Bone(5)->SetLocalEulerAngles({0, 90, 0});
  Bone(5)->SetLocalScale(vd::Vec3(2));
  f.Runner().Frames(3, kDt);
  // Cube 1 follows bone 1 at (0, 2, 0): (0.1, 2, 0) plus the offset, turned to -z and doubled.
  const Vec3 cube = CubeAt(body, 1);
  EXPECT_NEAR(cube.x, 0.1f, 1e-5f);
  EXPECT_NEAR(cube.y, 2.0f, 1e-5f);
  // The offset 0.5 doubles to 1 and the quarter turn sends it from x to -z. The sixth bone's own
  // position is not added, or y would not stay at 2.
  EXPECT_NEAR(cube.z, -1.0f, 1e-5f);
}

// --- the generated fighter --------------------------------------------------------------

class FighterBodyTest : public ::testing::Test {
 protected:
  FighterBodyTest() : f(true) {}
  fixtures::FighterFixture f;
};

// Recomputes the skinning here from the mesh and the bones and compares it with each cube. The
// fighter is moved and turned and two joints are bent, so a missing bind pose or a mix of local
// and world space would show.
TEST_F(FighterBodyTest, CubesFollowTheSkinnedMeshExactly) {
  game::Character* fighter = f.SpawnOneSkin(game::TypeSkin::Knight, {1, 0, 2});
  ASSERT_TRUE(fighter);
  CharacterVoxel* body = fighter->GetComponentInChildren<CharacterVoxel>();
  ASSERT_TRUE(body);
  vd::Transform* skeleton = fighter->GetTransform().FindDeep("Skeleton");
  ASSERT_TRUE(skeleton);
  fighter->GetTransform().SetEulerAngles({0, 90, 0});
  skeleton->FindDeep("LeftLowerArm")->SetLocalEulerAngles({0, 0, -60});
  skeleton->FindDeep("Spine")->SetLocalEulerAngles({20, 10, 0});
  f.Runner().Frames(3, kDt);

  auto* skin = body->GetComponent<vd::SkinnedMeshRenderer>();
  const vd::SkinnedMesh* mesh = skin->SharedMesh();
  ASSERT_EQ(body->Voxels().size(), static_cast<size_t>(mesh->VertexCount()));
  for (int i = 0; i < mesh->VertexCount(); ++i) {
    const vd::BoneWeight& w = mesh->BoneWeights()[static_cast<size_t>(i)];
    // Starts from a zero matrix, not the identity, because the weighted bone matrices are added to
    // it.
    vd::Mat4 m(0);
    for (int k = 0; k < 4; ++k) {
      // The bind pose takes a vertex from the mesh into the bone's space, and the bone's matrix
      // takes it on into the world; the order cannot be swapped.
      const vd::Mat4 b = skin->Bones()[static_cast<size_t>(w.index[k])]->LocalToWorld() *
                         mesh->BindPoses()[static_cast<size_t>(w.index[k])];
      m += b * w.weight[k];
    }
    const Vec3 v = mesh->Vertices()[static_cast<size_t>(i)];
    // glm indexes columns first, so m[3] holds the translation. The vertex is treated as a point
    // with w = 1, and the fourth row is not needed.
    const Vec3 want(((m[0][0] * v.x + m[1][0] * v.y) + m[2][0] * v.z) + m[3][0],
                    ((m[0][1] * v.x + m[1][1] * v.y) + m[2][1] * v.z) + m[3][1],
                    ((m[0][2] * v.x + m[1][2] * v.y) + m[2][2] * v.z) + m[3][2]);
    const Vec3 got = body->Voxels()[static_cast<size_t>(i)]->GetTransform().Position();
    ASSERT_LT(glm::distance(got, want), 1e-5f) << "cube " << i;
  }
}

TEST_F(FighterBodyTest, TheWeaponAnchorsRideOnVertices4And159AndTurnWithTheHands) {
  game::Character* fighter = f.SpawnOneSkin(game::TypeSkin::Blue);
  ASSERT_TRUE(fighter);
  CharacterVoxel* body = fighter->GetComponentInChildren<CharacterVoxel>();
  vd::Transform* left = fighter->GetTransform().FindDeep("WeaponLeft");
  vd::Transform* right = fighter->GetTransform().FindDeep("WeaponRight");
  vd::Transform* leftHand = fighter->GetTransform().FindDeep("LeftHand");
  vd::Transform* rightHand = fighter->GetTransform().FindDeep("RightHand");
  ASSERT_TRUE(body && left && right && leftHand && rightHand);
  // One hand is turned through its lower arm and the other directly, so the anchors must follow
  // both a parent's turn and the hand's own.
  fighter->GetTransform().FindDeep("RightLowerArm")->SetLocalEulerAngles({70, 0, 20});
  leftHand->SetLocalEulerAngles({0, 45, 0});
  f.Runner().Frames(3, kDt);
  // The position comes from the cube, while the rotation checked below comes from the hand.
  EXPECT_LT(glm::distance(left->Position(), body->Voxels()[4]->GetTransform().Position()), 1e-5f);
  EXPECT_LT(glm::distance(right->Position(), body->Voxels()[159]->GetTransform().Position()), 1e-5f);
  EXPECT_LT(vd::math::Angle(left->Rotation(), leftHand->Rotation()), 0.01f);
  EXPECT_LT(vd::math::Angle(right->Rotation(), rightHand->Rotation()), 0.01f);
  // The grip cubes sit in the hands: closer to their hand than to anything else.
  EXPECT_LT(glm::distance(left->Position(), leftHand->Position()), 0.2f);
  EXPECT_LT(glm::distance(right->Position(), rightHand->Position()), 0.2f);
}

TEST_F(FighterBodyTest, EveryCubeKnowsItsFighterAndTheMeshStaysHidden) {
  game::Character* fighter = f.SpawnOneSkin(game::TypeSkin::Ninja);
  ASSERT_TRUE(fighter);
  f.Runner().Frames(2, kDt);
  CharacterVoxel* body = fighter->GetComponentInChildren<CharacterVoxel>();
  // The renderer is switched off because the cubes are drawn in its place; its bones and mesh are
  // still read to place them.
  EXPECT_FALSE(body->GetComponent<vd::SkinnedMeshRenderer>()->Enabled());
  for (auto& v : body->Voxels()) {
    ASSERT_TRUE(v);
    // The owner leads from a single cube back to its fighter.
    ASSERT_EQ(v->Owner(), fighter);
    ASSERT_TRUE(v->GetObject().CompareTag("Voxel"));
  }
}

// --- the colour bake ------------------------------------------------------------------

TEST(VoxelBake, TheFirstReferenceVertexCloserThanAHundredthGivesTheColour) {
  fixtures::FighterFixture f;
  // Reference vertices in index order; the texture is red at u < 0.5 and green above.
  f.WriteContent("assets/meshes/Reference.json", R"({"type": "SkinnedMesh",
    "positions": [0.009, -0.89, 0.02,  0, -0.89, 0.02,  0.21, -0.89, 0.02],
    "boneIndices": [0,0,0,0, 0,0,0,0, 0,0,0,0], "boneWeights": [1,0,0,0, 1,0,0,0, 1,0,0,0],
    "bindPoses": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1],
    "uv0": [0.8, 0.5,  0.2, 0.5,  0.8, 0.5]})");
  std::string error;
  // Two pixels, red then green, so u = 0.2 reads red and u = 0.8 green. Red is in none of the
  // expected results: it would mean that the nearer vertex 1 was chosen over vertex 0.
  ASSERT_TRUE(vd::WritePng(f.Content().Path() / "textures/RedGreen.png", 2, 1, {255, 0, 0, 255, 0, 255, 0, 255}, error))
      << error;
  f.WriteContent("prefabs/Bake.json", R"({"root": {"id": "body", "components": [{"type": "CharacterVoxel",
    "_originalMesh": "assets/meshes/Reference.json", "_texture2D": "textures/RedGreen.png"}]}})");
  vd::SceneObject* o = vd::Instantiate(*f.LoadPrefab("prefabs/Bake.json"));
  auto* body = o ? o->GetComponent<CharacterVoxel>() : nullptr;
  ASSERT_TRUE(body);
  const vd::Color green{0, 1, 0, 1};
  struct Case {
    Vec3 cube;
    vd::Color want;
    const char* why;
  } cases[] = {
      {{0, 0, 0}, green, "vertex 0, 0.009 away, comes first; vertex 1 is nearer"},
      {{-0.01f, 0, 0}, vd::Color::White(), "vertex 1 exactly 0.01 away does not count"},
      {{0.21f, 0, 0}, green, "vertex 2"},
      {{0.0f, 0.5f, 0}, vd::Color::White(), "nothing near"},
  };
  // Called directly, without running a frame, so the lookup is tested apart from the placing of
  // cubes.
  for (const Case& c : cases) EXPECT_EQ(body->FindColorInOriginalMesh(c.cube), c.want) << c.why;
}

}  // namespace
