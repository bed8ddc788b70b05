// A finger on the generated fighter: dragging a hand handle through injected touches bends
// that arm, and the voxel body carries the arm's cubes along.
#include "fixtures/fighter_fixture.h"

#include "engine/render/camera.h"
#include "game/fighters/character_dummy_point.h"

#include <gtest/gtest.h>

namespace {

using vd::Vec2;
using vd::Vec3;

TEST(HandleDrag, DraggingAHandMovesTheArmsCubes) {
  fixtures::FighterFixture f(true);
  // The duel's view: the camera looks along +z at a fighter facing +x, which shows its right
  // side; the right hand is the one in front.
  vd::SceneObject* cam = vd::CreateObject("Camera");
  cam->GetTransform().SetPosition({0, 1, -6});
  auto* camera = cam->AddComponent<vd::Camera>();
  game::Character* fighter = f.SpawnFighter(game::TypeSkin::Green, Vec3(0), vd::math::FromEuler({0, 90, 0}));
  ASSERT_TRUE(fighter);
  f.Frames(2);
  game::CharacterSkin* skin = fighter->CurrentSkin();
  skin->Animator()->SetEnabled(false);
  skin->CharacterDummyPoint()->SetActive(true);
  f.Frames(2);

  vd::Transform* hand = skin->GetTransform().FindDeep("RightHand");
  vd::Transform* handle = skin->GetTransform().FindDeep("HandR");
  game::CharacterVoxel* body = skin->CharacterVoxel();
  const auto* mesh = body->GetComponent<vd::SkinnedMeshRenderer>()->SharedMesh();
  std::vector<Vec3> before;
  for (auto& v : body->Voxels()) before.push_back(v->GetTransform().Position());
  const Vec3 start = handle->Position();
  const Vec3 goal = start + Vec3(0.25f, 0.35f, 0);  // forward and up, within reach
  auto screen = [&](Vec3 w) { return Vec2(camera->WorldToScreenPoint(w)); };
  f.Runner().Drag(screen(start), screen(goal), 20);
  f.Frames(30);

  EXPECT_GT(hand->Position().x - start.x, 0.1f);
  EXPECT_GT(hand->Position().y - start.y, 0.15f);
  int moved = 0, arm = 0, others = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    const int bone = mesh->BoneWeights()[i].index[0];
    const float d = glm::distance(body->Voxels()[i]->GetTransform().Position(), before[i]);
    if (bone == 9 || bone == 10) {  // the right forearm and hand
      ++arm;
      moved += d > 0.1f;
    } else if (bone >= 11) {  // the legs
      others += d > 0.01f;
    }
  }
  EXPECT_GT(moved, arm * 3 / 4) << "the arm's cubes went with the hand";
  EXPECT_EQ(others, 0) << "the legs stayed";
}

}  // namespace
