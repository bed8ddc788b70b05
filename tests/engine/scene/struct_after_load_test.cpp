// A configured struct's after-load hook sees the objects its fields refer to, in scenes and
// in prefabs, also when the referenced object comes later in the file.
#include "engine/object/type_builder.h"
#include "engine/scene/world.h"
#include "fixtures/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

// A plain struct, not a component: it is filled as a nested field of Paired, and its hook must
// still wait until references are resolved.
struct Pairing {
  VD_STRUCT(Pairing)
 public:
  static void Describe(vd::TypeBuilder<Pairing>& t) { t.Field("partner", &Pairing::partner); }
  vd::Ref<vd::SceneObject> partner;
  // Three outcomes can be told apart: "not called" if the hook never ran, "none" if it ran before
  // the reference was set, and the partner's name if it ran after.
  std::string seenAtLoad = "not called";
  void AfterLoad() { seenAtLoad = partner ? partner->Name() : "none"; }
};
VD_REGISTER(Pairing)

class Paired : public vd::Component {
  VD_TYPE(Paired, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<Paired>& t) { t.Field("pairing", &Paired::pairing); }
  Pairing pairing;
};
VD_REGISTER(Paired)

constexpr const char* kObjects = R"([
  {"id": "a", "components": [{"type": "Paired", "pairing": {"partner": "b"}}]},
  {"id": "b", "name": "Later"}])";

TEST(StructAfterLoad, SeesReferencedObjectsInAScene) {
  fixtures::EngineFixture f;
  // Object a comes first and names b, so the partner does not exist yet when a's fields are read.
  f.WriteScene("S", std::string(R"({"objects": )") + kObjects + "}");
  ASSERT_TRUE(f.LoadScene("S"));
  auto* p = vd::FindByType<Paired>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->pairing.seenAtLoad, "Later");
}

TEST(StructAfterLoad, SeesReferencedObjectsInAPrefab) {
  fixtures::EngineFixture f;
  // The same pair hangs below a root, since a prefab file describes a single root object.
  f.WriteContent("prefabs/P.json", R"({"root": {"id": "root", "children": [
    {"id": "a", "components": [{"type": "Paired", "pairing": {"partner": "b"}}]}, {"id": "b", "name": "Later"}]}})");
  auto* prefab = f.GetEngine().Assets().Load<vd::Prefab>("prefabs/P.json");
  ASSERT_TRUE(prefab);
  vd::SceneObject* root = vd::Instantiate(*prefab);
  ASSERT_TRUE(root);
  // The component is on child a, so the search has to go below the root.
  auto* p = root->GetComponentInChildren<Paired>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->pairing.seenAtLoad, "Later");
}

}  // namespace
