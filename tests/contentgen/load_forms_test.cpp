// The forms generated content takes to load fast: a mesh with its lists packed loads the very
// values its numbers load; a packed list that is not whole entries fails naming the field.
#include "fixtures/engine_fixture.h"

#include "contentgen/load_forms.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

namespace {

// Values such as 0.1 and 0.7 have no exact binary form, so a packer that rounds differently from
// the number path is caught. The colours cover a hex string, three channels and four, which all
// have to load alike from the packed list.
constexpr const char* kMesh = R"({"type": "Mesh",
  "positions": [[0, 0, 0], [0.1, 0.30000001192092896, -2.5], [1e-3, 7, 0.7]],
  "normals": [[0, 0, -1], [0, 1, 0], [0.6, 0.8, 0]],
  "colors": ["#214AA2", [0.5, 0.25, 1], [0.1, 0.2, 0.3, 0.4]],
  "uvs": [[0, 1], [0.5, 0.125], [1, 0]],
  "indices": [0, 1, 2]})";

TEST(LoadForms, APackedMeshLoadsWhatItsNumbersLoad) {
  fixtures::EngineFixture f;
  const auto mesh = nlohmann::ordered_json::parse(kMesh);
  const auto packed = contentgen::PackedMesh(mesh);
  for (const char* list : {"positions", "normals", "colors", "uvs", "indices"}) {
    EXPECT_TRUE(packed[list].is_string()) << list << " is packed";
  }
  EXPECT_EQ(packed["type"], "Mesh");
  f.WriteContent("assets/meshes/Numbers.json", mesh.dump());
  f.WriteContent("assets/meshes/Packed.json", packed.dump());
  auto* a = f.GetEngine().Assets().Load<vd::Mesh>("assets/meshes/Numbers.json");
  auto* b = f.GetEngine().Assets().Load<vd::Mesh>("assets/meshes/Packed.json");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->positions.size(), 3u);
  // Exact equality is intended: packing may not change a single value, so a tolerance would hide
  // what this test looks for.
  EXPECT_EQ(a->positions, b->positions);
  EXPECT_EQ(a->normals, b->normals);
  EXPECT_EQ(a->uvs, b->uvs);
  EXPECT_EQ(a->indices, b->indices);
  // The sizes must match before the loop, which uses a's count to index b's colours.
  ASSERT_EQ(a->colors.size(), b->colors.size());
  for (size_t i = 0; i < a->colors.size(); ++i) {
    EXPECT_EQ(a->colors[i].r, b->colors[i].r);
    EXPECT_EQ(a->colors[i].g, b->colors[i].g);
    EXPECT_EQ(a->colors[i].b, b->colors[i].b);
    EXPECT_EQ(a->colors[i].a, b->colors[i].a);
  }
}

TEST(LoadForms, APackedListOfBrokenEntriesFailsNamingItsField) {
  fixtures::EngineFixture f;
  struct Case {
    // The first string has 12 base64 characters with one pad, so it decodes to 12 / 4 * 3 - 1 = 8
    // bytes: well-formed base64 that stops partway through the first position.
    const char* positions;
    const char* error;
  };
  // 12 bytes a position: 8 bytes are not one, and "*" is no base64.
  for (const Case& c : {Case{"AAAAAAAAAAA=", "whole number"}, Case{"AA*A", "not valid base64"}}) {
    SCOPED_TRACE(c.positions);
    // Both strings leave the file valid JSON, so the failure has to come from reading the field
    // and not from parsing the document.
    f.WriteContent("assets/meshes/Bad.json", std::string(R"({"type": "Mesh", "positions": ")") + c.positions + "\"}");
    // Must exist before Load runs, since the messages checked below are logged during that call.
    vd::LogCapture log;
    EXPECT_EQ(f.GetEngine().Assets().Load<vd::Mesh>("assets/meshes/Bad.json"), nullptr);
    EXPECT_TRUE(log.Contains("field 'positions'")) << "the field is named";
    EXPECT_TRUE(log.Contains(c.error));
  }
}

}  // namespace
