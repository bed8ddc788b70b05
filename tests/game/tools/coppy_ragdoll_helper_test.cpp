// The rag-doll tool over two generated skeletons: the walk pairs bones by name and logs each
// pair without changing anything; the relink hangs every character joint of the target on the
// body above the tool.
#include "engine/core/log.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "fixtures/fighter_fixture.h"
#include "game/tools/coppy_ragdoll_helper.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using game::CoppyRagdollHelper;

// Two fighters of different skins are spawned and their "Skeleton" transforms become source and
// target of a tool object that hangs under an anchor with a kinematic body. The tests take a
// joint-to-body map of a skeleton, run one of the tool's commands, and compare a second map with
// the first or with the anchor's body. What the walk did is read back from the captured log, so
// the order and number of its lines are part of what is checked. The tool's place in the hierarchy
// matters too, since the relink takes its body from there.
class RagdollTool : public ::testing::Test {
 protected:
  void SetUp() override {
    source = Skeleton(game::TypeSkin::Blue);
    target = Skeleton(game::TypeSkin::Samurai);
    ASSERT_TRUE(source && target);
    anchor = vd::CreateObject("Anchor");
    anchorBody = anchor->AddComponent<vd::RigidBody>();
    anchorBody->SetKinematic(true);
    vd::SceneObject* toolObject = vd::CreateObject("RagdollTool", &anchor->GetTransform());
    tool = toolObject->AddComponent<CoppyRagdollHelper>();
    tool->SetSkeletons(source, target);
  }
  // A failed spawn gives null here instead of a dereference, and the assertion in SetUp then stops
  // the test.
  vd::Transform* Skeleton(game::TypeSkin skin) {
    game::Character* c = f.SpawnOneSkin(skin);
    return c ? c->GetTransform().FindDeep("Skeleton") : nullptr;
  }
  // Keys and values are pointers, so two maps are equal only if the same joint components are
  // connected to the same bodies.
  static std::map<const vd::CharacterJoint*, const vd::RigidBody*> Links(const vd::Transform* skeleton) {
    std::map<const vd::CharacterJoint*, const vd::RigidBody*> out;
    for (auto* j : skeleton->GetObject().GetComponentsInChildren<vd::CharacterJoint>(true)) out[j] = j->ConnectedBody();
    return out;
  }
  // The root itself is not counted: a bone with two leaf children gives (1 + 0) + (1 + 0) = 2.
  // That matches the walk, which logs children and never the skeleton root.
  static int Descendants(const vd::Transform* t) {
    int n = 0;
    for (const vd::Transform* c : t->Children()) n += 1 + Descendants(c);
    return n;
  }

  fixtures::FighterFixture f;
  vd::Transform* source = nullptr;
  vd::Transform* target = nullptr;
  vd::SceneObject* anchor = nullptr;
  vd::RigidBody* anchorBody = nullptr;
  CoppyRagdollHelper* tool = nullptr;
};

TEST_F(RagdollTool, TheWalkPairsEveryBoneByNameAndChangesNothing) {
  const auto sourceLinks = Links(source), targetLinks = Links(target);
  ASSERT_EQ(targetLinks.size(), 10u) << "the generated rag doll joins ten bodies to the ones above them";
  // Opened after the fighters are spawned and the links are read, because the line count and the
  // fixed indices below allow for nothing but the walk's own output.
  vd::LogCapture log;
  tool->DoCoppy();
  const auto lines = log.Lines();
  // Three lines per child walked: the parent's child count, the child, its counterpart.
  ASSERT_EQ(lines.size(), 3u * Descendants(source));
  EXPECT_EQ(lines[0].text, std::to_string(source->ChildCount()));
  EXPECT_EQ(lines[1].text, "Hips");
  EXPECT_EQ(lines[2].text, "Hips");
  // Each step of three lands on a child count; i + 1 is then the bone and i + 2 its counterpart.
  for (size_t i = 0; i < lines.size(); i += 3) {
    EXPECT_EQ(lines[i].level, vd::LogLevel::Info);
    EXPECT_EQ(lines[i + 2].text, lines[i + 1].text) << "every bone has its namesake in the other skeleton";
  }
  EXPECT_EQ(Links(source), sourceLinks);
  EXPECT_EQ(Links(target), targetLinks);
}

TEST_F(RagdollTool, RelinkHangsEveryTargetJointOnTheBodyAboveTheTool) {
  const auto sourceLinks = Links(source);
  // No joint may hang on the anchor beforehand, otherwise finding it there later would say nothing
  // about the relink.
  for (auto [joint, body] : Links(target)) EXPECT_NE(body, anchorBody);
  tool->RelinkJoin();
  const auto links = Links(target);
  ASSERT_EQ(links.size(), 10u);
  for (auto [joint, body] : links) EXPECT_EQ(body, anchorBody) << joint->GetObject().Name();
  EXPECT_EQ(Links(source), sourceLinks) << "the source skeleton is left alone";

  // Under a parent without a body the joints are connected to none; without a parent nothing changes.
  vd::SceneObject* bare = vd::CreateObject("NoBody");
  // The joints still point at the anchor's body from the relink above, so finding null afterwards
  // shows that the old connection was overwritten and not merely skipped.
  tool->GetTransform().SetParent(&bare->GetTransform());
  tool->Relink(target);
  for (auto [joint, body] : Links(target)) EXPECT_EQ(body, nullptr);
  tool->GetTransform().SetParent(nullptr);
  vd::LogCapture log;
  tool->RelinkJoin();
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "needs a parent"), 1);
  for (auto [joint, body] : Links(target)) EXPECT_EQ(body, nullptr);
}

TEST_F(RagdollTool, AChildWithoutCounterpartIsLoggedAsNoneAndTheWalkGoesOn) {
  // A bare extra child, and an extra child with a child of its own.
  vd::CreateObject("Extra", source);
  // Both extra bones lack a namesake in the target, but only this one has something below it,
  // which is what separates the warning case from the silent one.
  vd::SceneObject* branch = vd::CreateObject("Branch", source);
  vd::CreateObject("Leaf", &branch->GetTransform());
  vd::LogCapture log;
  tool->DoCoppy();
  const auto lines = log.Lines();
  std::vector<std::pair<std::string, std::string>> pairs;
  int warnings = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].level == vd::LogLevel::Warning) {
      ++warnings;
      continue;
    }
    if (i + 2 < lines.size() && lines[i].level == vd::LogLevel::Info && lines[i + 1].level == vd::LogLevel::Info) {
      pairs.emplace_back(lines[i + 1].text, lines[i + 2].text);
      i += 2;
    }
  }
  // The fallback text differs from the tool's own "none", so a bone the walk never reached can't
  // pass for one that was walked without finding a counterpart.
  auto counterpart = [&](const std::string& name) {
    for (auto& [c, t] : pairs)
      if (c == name) return t;
    return std::string("(not walked)");
  };
  EXPECT_EQ(counterpart("Hips"), "Hips");
  EXPECT_EQ(counterpart("Extra"), "none");
  EXPECT_EQ(counterpart("Branch"), "none");
  EXPECT_EQ(counterpart("Leaf"), "none") << "the walk goes on below a missing counterpart";
  EXPECT_EQ(warnings, 1) << "only the branch, which has something below it, is worth a warning";
}

}  // namespace
