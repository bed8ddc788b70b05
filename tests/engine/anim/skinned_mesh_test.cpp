/*
 * Feeds skinned meshes to the asset loader as JSON and checks the vertices, weights, bind poses
 * and triangles it builds. Arrays may come as number lists or as base64 text, and both must give
 * equal data. Faults inside readable arrays are repaired with warnings, while arrays that cannot
 * be read at all make the load return null. The last test loads a scene to see that a renderer
 * resolves its mesh and bone references.
 */
#include "engine/anim/skinned_mesh.h"
#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/core/log.h"
#include "fixtures/engine_fixture.h"
#include "fixtures/skinning_data.h"

#include <gtest/gtest.h>

namespace {

using vd::Mat4;
using vd::SkinnedMesh;
using vd::Vec2;
using vd::Vec3;

class SkinnedMeshTest : public ::testing::Test {
 protected:
  // Writes the JSON to the content path and loads it from there. The result is null when the
  // loader refuses the file, so tests of good data assert on it first.
  SkinnedMesh* Load(const std::string& path, const std::string& json) {
    f.WriteContent(path, json);
    return f.GetEngine().Assets().Load<SkinnedMesh>(path);
  }
  fixtures::EngineFixture f;
};

// Two vertices, two bones; the second bind pose moves by (1, 2, 3).
constexpr const char* kTwo = R"({"type": "SkinnedMesh",
  "positions": [0, 1, 2, 3, 4, 5],
  "boneIndices": [0, 1, 0, 0, 1, 0, 0, 0],
  "boneWeights": [0.75, 0.25, 0, 0, 1, 0, 0, 0],
  "bindPoses": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1],
  "uv0": [0, 0.5, 1, 0.25],
  "triangles": [0, 1, 1]})";

TEST_F(SkinnedMeshTest, LoadsTheNumberListForm) {
  SkinnedMesh* m = Load("assets/meshes/Two.json", kTwo);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->VertexCount(), 2);
  EXPECT_EQ(m->BoneCount(), 2);
  EXPECT_EQ(m->Vertices()[1], Vec3(3, 4, 5));
  EXPECT_EQ(m->BoneWeights()[0].index, (std::array<int32_t, 4>{0, 1, 0, 0}));
  EXPECT_EQ(m->BoneWeights()[0].weight, (std::array<float, 4>{0.75f, 0.25f, 0, 0}));
  // Column by column: the last column is the translation.
  EXPECT_EQ(m->BindPoses()[1][3], vd::Vec4(1, 2, 3, 1));
  // Transforming the origin gives the translation, which shows that the matrices are meant for
  // column vectors.
  EXPECT_EQ(Vec3(m->BindPoses()[1] * vd::Vec4(0, 0, 0, 1)), Vec3(1, 2, 3));
  EXPECT_EQ(m->Uv0()[1], Vec2(1, 0.25f));
  // The repeated index is kept: a triangle with no area is still valid as long as its vertices
  // exist.
  EXPECT_EQ(m->Triangles(), (std::vector<int32_t>{0, 1, 1}));
}

TEST_F(SkinnedMeshTest, TheBase64FormLoadsTheSameData) {
  fixtures::SkinningData d = fixtures::MakeSkinningData(1500, 17);
  SkinnedMesh* made = f.GetEngine().Assets().Create<SkinnedMesh>("Made");
  std::vector<Vec2> uv;
  for (int i = 0; i < 1500; ++i) uv.emplace_back(static_cast<float>(i) / 1500.0f, 0.5f);
  // The fixture's bone matrices serve as the bind poses here.
  made->SetData(d.vertices, d.weights, d.boneMatrices, uv, {0, 1, 2, 2, 3, 4});
  // Both forms must give back the floats exactly, so the number list has to be written with enough
  // digits to survive the round trip.
  for (bool base64 : {false, true}) {
    std::string text = made->ToJson(base64).dump();
    std::string path = base64 ? "assets/meshes/Packed.json" : "assets/meshes/Listed.json";
    SkinnedMesh* m = Load(path, text);
    ASSERT_NE(m, nullptr) << path;
    ASSERT_EQ(m->VertexCount(), 1500);
    EXPECT_EQ(m->Vertices(), made->Vertices()) << path;
    EXPECT_EQ(m->BindPoses(), made->BindPoses()) << path;
    EXPECT_EQ(m->Uv0(), made->Uv0()) << path;
    EXPECT_EQ(m->Triangles(), made->Triangles()) << path;
    for (int i = 0; i < 1500; ++i) {
      // These assert rather than expect, so a broken array stops at its first bad vertex instead
      // of reporting up to 1500. They compare with the source data, which also covers SetData.
      ASSERT_EQ(m->BoneWeights()[static_cast<size_t>(i)].index, d.weights[static_cast<size_t>(i)].index) << i;
      ASSERT_EQ(m->BoneWeights()[static_cast<size_t>(i)].weight, d.weights[static_cast<size_t>(i)].weight) << i;
    }
    if (base64) {
      EXPECT_TRUE(nlohmann::json::parse(text)["positions"].is_string());
      // At 32 bits a value, a vertex takes 52 bytes: 3 position, 4 index, 4 weight and 2 uv
      // values. 1500 of them make 78,000 bytes, or 104,000 characters of base64, which leaves
      // 16,000 for the rest.
      EXPECT_LT(text.size(), 120000u) << "a 1,500-vertex body stays small";
    }
  }
}

TEST_F(SkinnedMeshTest, BadDataIsWarnedAndMadeSafe) {
  vd::LogCapture log;
  SkinnedMesh* m = Load("assets/meshes/Bad.json", R"({"type": "SkinnedMesh",
    "positions": [0, 0, 0, 1, 1, 1, 2, 2, 2, 9],
    "boneIndices": [0, 5, -1, 0, 0, 0, 0, 0],
    "boneWeights": [0.5, 0.5, 0, 0, 1, 0, 0, 0],
    "bindPoses": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1],
    "triangles": [0, 1, 2, 0, 1, 7]})");
  ASSERT_NE(m, nullptr);
  // Ten values make three whole vertices; the tenth is dropped.
  EXPECT_EQ(m->VertexCount(), 3);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "\"positions\" has 10 values, not a multiple of 3"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "\"boneIndices\" has 2 entries for 3 vertices"), 1);
  // The count stays at 1 although vertex 0 also has an index of -1, whose weight is zero.
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "1 bone weights name a bone outside the 1 bind poses (first at vertex 0)"),
            1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "1 triangles name a missing vertex"), 1);
  EXPECT_TRUE(log.Contains("SkinnedMesh 'Bad'"));
  // Every index now lies inside the bind poses; the bad weight is gone.
  for (auto& w : m->BoneWeights()) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(w.index[static_cast<size_t>(k)], 0);
  }
  // The weight on bone 5 is cleared and the remaining 0.5 is not scaled back up to 1.
  EXPECT_EQ(m->BoneWeights()[0].weight, (std::array<float, 4>{0.5f, 0, 0, 0}));
  // Vertex 2 had no entry in the file, so it gets zero weights.
  EXPECT_EQ(m->BoneWeights()[2].weight, (std::array<float, 4>{0, 0, 0, 0}));
  // A triangle with one missing vertex is dropped whole.
  EXPECT_EQ(m->Triangles(), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(SkinnedMeshTest, UnreadableArraysFailTheLoad) {
  struct Case {
    const char* field;
    const char* message;
  };
  // Four base64 characters carry three bytes, so the second text decodes but cannot fill one
  // 32-bit value.
  const Case cases[] = {{R"("positions": "not*base64")", "not valid base64"},
                        {R"("positions": "AAAA")", "not a whole number of 32-bit values"},
                        {R"("boneIndices": [0.5])", "expected whole numbers"},
                        {R"("positions": {"x": 1})", "expected a list of numbers or a base64 text"}};
  int n = 0;
  for (const Case& c : cases) {
    // A fresh capture for each case keeps an earlier message from satisfying a later check.
    vd::LogCapture log;
    std::string path = "assets/meshes/Unreadable" + std::to_string(n++) + ".json";
    EXPECT_EQ(Load(path, std::string(R"({"type": "SkinnedMesh", )") + c.field + "}"), nullptr) << c.message;
    EXPECT_TRUE(log.Contains(c.message)) << c.message;
  }
}

TEST_F(SkinnedMeshTest, ARendererInASceneHoldsTheMeshAndItsBones) {
  f.WriteContent("assets/meshes/Two.json", kTwo);
  f.WriteScene("Body", R"({"objects": [
    {"id": "rig", "name": "Rig", "children": [{"id": "hips", "name": "Hips"}, {"id": "arm", "name": "Arm"}]},
    {"id": "body", "name": "Body", "components": [{"type": "SkinnedMeshRenderer",
      "mesh": "assets/meshes/Two.json", "bones": ["hips", "arm", null], "rootBone": "hips"}]}
  ]})");
  ASSERT_NE(f.LoadScene("Body"), nullptr);
  auto* r = vd::FindByType<vd::SkinnedMeshRenderer>();
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->SharedMesh(), nullptr);
  EXPECT_EQ(r->SharedMesh()->VertexCount(), 2);
  // The count follows the scene's list of three, not the two bones of the mesh.
  ASSERT_EQ(r->BoneCount(), 3);
  EXPECT_EQ(r->Bones()[0]->GetObject().Name(), "Hips");
  EXPECT_EQ(r->Bones()[1]->GetObject().Name(), "Arm");
  // A null entry keeps its slot, so the positions in the list still match the bone indices.
  EXPECT_FALSE(r->Bones()[2]);
  EXPECT_EQ(r->RootBone(), r->Bones()[0].Get());
  r->SetEnabled(false);
  EXPECT_FALSE(r->Enabled());
}

}  // namespace
