// Build plans: a file read once into the plan its objects are built from; the baked form that
// generated prefabs carry builds exactly what their JSON builds, and only for that JSON.
#include "../object/probe.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/asset/build_plan.h"
#include "engine/scene/scene.h"
#include "engine/app/scene_dump.h"
#include "fixtures/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A prefab with what a plan keeps in its several forms: a nested prefab instance with
// overrides, references inside it and into the nested instance, a user-interface transform,
// plain transforms, equal components, a switched-off component and object properties.
constexpr const char* kInner = R"({"root": {"id": "root", "name": "Inner",
  "components": [{"type": "Quiet", "value": 1, "other": "leaf"}],
  "children": [{"id": "leaf", "name": "Leaf", "transform": {"position": [0, 1, 0]},
                "components": [{"type": "Probe", "label": "leaf", "recordFrames": false}]}]}})";
constexpr const char* kOuter = R"({"root": {"id": "top", "name": "Outer", "tag": "Player", "layer": 9,
  "components": [{"type": "Quiet", "value": 5, "other": "a/leaf", "probe": "b"}],
  "children": [
    {"id": "a", "prefab": "prefabs/Inner.json", "name": "InnerA", "transform": {"position": [2, 0, 0]},
     "overrides": {"leaf": {"name": "Renamed", "components": {"Probe": {"label": "over"}}}}},
    {"id": "b", "name": "Cube", "trace": true, "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [0.1, 0.1, 0.1]},
     "components": [{"type": "Probe", "label": "cube", "recordFrames": false}, {"type": "Quiet", "enabled": false, "value": 7}]},
    {"id": "c", "name": "Cube", "active": false, "transform": {"position": [1, 2, 4], "scale": [0.1, 0.1, 0.1]},
     "components": [{"type": "Probe", "label": "cube", "recordFrames": false}, {"type": "Quiet", "enabled": false, "value": 7}]},
    {"id": "ui", "name": "Panel", "transform": {"type": "RectTransform", "sizeDelta": [300, 40], "anchorMin": [0, 1]}}]}})";
constexpr const char* kScene = R"({"objects": [{"id": "o", "prefab": "prefabs/Outer.json",
  "overrides": {"a/leaf": {"layer": 3}}, "components": [{"type": "Quiet", "value": 9, "other": "o/a"}]}]})";

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The scene built in a fresh engine from the content folder as it is now.
std::string BuildAndDump(const std::filesystem::path& content, bool* outerBaked = nullptr) {
  fixtures::EngineFixture f(fixtures::EngineOptions{content});
  vd::Scene* s = f.LoadScene("Plans");
  if (!s) return "did not load";
  if (outerBaked) {
    *outerBaked = false;
    for (auto& a : s->UsedAssets()) {
      if (auto* p = dynamic_cast<vd::Prefab*>(a.get()); p && p->Path() == "prefabs/Outer.json")
        *outerBaked = p->FromBakedPlan();
    }
  }
  return vd::DumpScene(*s);
}

class BuildPlans : public ::testing::Test {
 protected:
  void SetUp() override {
    content.Write("prefabs/Inner.json", kInner);
    content.Write("prefabs/Outer.json", kOuter);
    content.Write("scenes/Plans.json", kScene);
  }
  void Bake(const std::string& name) {
    const auto json = content.Path() / "prefabs" / (name + ".json");
    content.Write("prefabs/" + name + ".plan", vd::BuildPlan::Bake(Read(json), "prefabs/" + name + ".json"));
  }
  fixtures::TempDir content{"plans"};
};

TEST_F(BuildPlans, ABakedPlanBuildsWhatItsJsonBuilds) {
  const std::string fromJson = BuildAndDump(content.Path());
  ASSERT_NE(fromJson, "did not load");
  EXPECT_NE(fromJson.find("/0:Outer/0:InnerA/0:Renamed {\"active\":true,\"inHierarchy\":true,\"layer\":3"),
            std::string::npos)
      << fromJson;
  Bake("Inner");
  Bake("Outer");
  bool baked = false;
  EXPECT_EQ(BuildAndDump(content.Path(), &baked), fromJson);
  EXPECT_TRUE(baked) << "the baked plan was taken";
}

// A plan made from another text is passed over for the JSON (a generated prefab edited by
// hand), and so is a damaged one.
TEST_F(BuildPlans, ABakedPlanOfAnotherTextOrDamagedIsNotTaken) {
  Bake("Outer");
  std::string edited = kOuter;
  edited.replace(edited.find("\"value\": 5"), 10, "\"value\": 6");
  content.Write("prefabs/Outer.json", edited);
  vd::LogCapture log;
  bool baked = true;
  const std::string dump = BuildAndDump(content.Path(), &baked);
  EXPECT_FALSE(baked);
  EXPECT_NE(dump.find("\"value\":6"), std::string::npos) << "the JSON's value";
  EXPECT_TRUE(log.Contains("made from another text")) << "and says why";

  content.Write("prefabs/Outer.json", kOuter);
  const std::string whole = vd::BuildPlan::Bake(kOuter, "prefabs/Outer.json");
  for (size_t cut : {size_t{4}, size_t{30}, whole.size() / 2, whole.size() - 3}) {
    SCOPED_TRACE(cut);
    content.Write("prefabs/Outer.plan", whole.substr(0, cut));
    baked = true;
    EXPECT_NE(BuildAndDump(content.Path(), &baked), "did not load");
    EXPECT_FALSE(baked);
  }
}

// Equal components of a file are one entry of its plan; a different value is another.
TEST_F(BuildPlans, EqualComponentsShareOneEntry) {
  auto plan = vd::BuildPlan::FromObject(vd::Json::parse(kOuter)["root"], "prefabs/Outer.json");
  const auto& nodes = plan->Nodes();
  const vd::BuildPlan::Node* b = nullptr;
  const vd::BuildPlan::Node* c = nullptr;
  for (auto& n : nodes) {
    if (n.id == "b") b = &n;
    if (n.id == "c") c = &n;
  }
  ASSERT_TRUE(b && c);
  ASSERT_EQ(plan->Components(*b).size(), 2u);
  EXPECT_EQ(plan->Components(*b)[0], plan->Components(*c)[0]);
  EXPECT_EQ(plan->Components(*b)[1], plan->Components(*c)[1]);
  EXPECT_NE(plan->Components(*b)[1], plan->Components(nodes.front())[0]) << "another value of the same type";
  EXPECT_TRUE(b->direct) << "a plain transform's values are read once";
  EXPECT_NE(b->position, c->position);
}

// A reference that misses inside a prefab instance names the scene, the instance, the prefab,
// the object and the field.
TEST_F(BuildPlans, ABrokenReferenceInsideAPrefabNamesItsPlace) {
  content.Write("prefabs/Inner.json", R"({"root": {"id": "root", "components": [{"type": "Quiet", "other": "nobody"}],
    "children": [{"id": "leaf", "components": [{"type": "Probe"}]}]}})");
  fixtures::EngineFixture f(fixtures::EngineOptions{content.Path()});
  auto op = f.GetEngine().Scenes().LoadAsync("Plans");
  f.Frames(1);
  ASSERT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Succeeded());
  for (const char* m :
       {"scenes/Plans.json", "object 'o'", "prefab 'prefabs/Outer.json'", "object 'a'", "prefab 'prefabs/Inner.json'",
        "component 'Quiet'", "field 'other'", "missing object 'nobody'"}) {
    EXPECT_NE(op->Error().find(m), std::string::npos) << op->Error() << " lacks " << m;
  }
}

// Every generated prefab comes with a baked plan of its very text, so the game never reads
// their JSON.
TEST(GeneratedPrefabs, EachCarriesABakedPlanOfItsText) {
  fixtures::EngineFixture f;
  int baked = 0;
  for (const std::string folder : {"prefabs", "prefabs/FighterSkins"}) {
    for (const std::string& path : f.GetEngine().Assets().ListFiles(folder, ".json")) {
      auto file = f.GetEngine().Assets().Resolve(path);
      ASSERT_TRUE(file);
      std::filesystem::path plan = *file;
      plan.replace_extension(".plan");
      if (!std::filesystem::exists(plan)) continue;
      auto* prefab = f.GetEngine().Assets().Load<vd::Prefab>(path);
      ASSERT_NE(prefab, nullptr) << path;
      EXPECT_TRUE(prefab->FromBakedPlan()) << path;
      ++baked;
    }
  }
  EXPECT_GE(baked, 15) << "the fighter and its skins at least";
  auto* fighter = f.GetEngine().Assets().Load<vd::Prefab>("prefabs/Fighter.json");
  ASSERT_NE(fighter, nullptr);
  EXPECT_TRUE(fighter->FromBakedPlan());
}

}  // namespace
