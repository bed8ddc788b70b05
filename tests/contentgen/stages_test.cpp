// The generated stage geometry, as the engine loads it: cube faces wound to face out, a flat
// floor under the duel lane, nothing standing where the fighters and the traps are, and no
// dressing between a wave's cameras and the fighters.
#include "fixtures/engine_fixture.h"

#include "contentgen/stages.h"
#include "engine/app/engine.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>

namespace {

using game::TypeMap;

TEST(StageGeometry, TheFloorUnderTheLaneIsFlatAndFacesUp) {
  fixtures::EngineFixture f;
  for (TypeMap map : vd::EnumValues<TypeMap>()) {
    SCOPED_TRACE(vd::EnumName(map));
    auto* ground = f.GetEngine().Assets().Load<vd::Mesh>(contentgen::StageMeshPath(map, "Ground"));
    ASSERT_TRUE(ground);
    int lane = 0;
    for (size_t i = 0; i < ground->positions.size(); ++i) {
      const vd::Vec3 p = ground->positions[i];
      if (std::abs(p.x) > 7 || std::abs(p.z) > 1.5f) continue;
      // Only the top faces show there, at y = 0, lit from above.
      EXPECT_EQ(p.y, 0.0f);
      EXPECT_GT(ground->normals[i].y, 0.99f);
      ++lane;
    }
    EXPECT_GT(lane, 100);
  }
}

TEST(StageGeometry, NothingStandsOnTheDuelStrip) {
  fixtures::EngineFixture f;
  for (TypeMap map : vd::EnumValues<TypeMap>()) {
    for (const char* part : {"Props", "Ground"}) {
      SCOPED_TRACE(vd::EnumName(map) + " " + part);
      auto* mesh = f.GetEngine().Assets().Load<vd::Mesh>(contentgen::StageMeshPath(map, part));
      ASSERT_TRUE(mesh);
      for (const vd::Vec3& p : mesh->positions) {
        const bool onStrip = std::abs(p.x) < 7.5f && std::abs(p.z) < 1.6f && p.y > 0.001f;
        ASSERT_FALSE(onStrip) << p.x << ", " << p.y << ", " << p.z;
      }
    }
  }
}

void CamerasBelow(vd::Transform& t, std::vector<vd::Camera*>& out) {
  if (auto* c = t.GetObject().GetComponent<vd::Camera>()) out.push_back(c);
  for (vd::Transform* child : t.Children()) CamerasBelow(*child, out);
}

struct ViewPose {
  std::string name;
  vd::Vec3 position;
  vd::Quat rotation;
  float fov;
};

// Each view of the camera rig where it rests, and on its way from the view before it in a
// wave (a normal and a jump-path one, to a win and to a loss); a portrait phone's shape.
std::vector<ViewPose> WaveViews(vd::Transform& rig) {
  std::vector<vd::Camera*> cameras;
  CamerasBelow(rig, cameras);
  std::map<std::string, ViewPose> rest;
  std::vector<ViewPose> out;
  for (vd::Camera* c : cameras) {
    const vd::Transform& t = c->GetTransform();
    ViewPose v{c->GetObject().Name(), t.Position(), t.Rotation(), c->FieldOfView()};
    rest[v.name] = v;
    out.push_back(v);
  }
  const std::vector<std::vector<std::string>> waves = {
      {"CamHome", "CamFocusEnemy", "CamFocusPlayer", "CamRunFight", "CamFight", "CamWin"},
      {"CamFight", "CamLose"},
      {"CamHomeJumpPath", "CamFocusEnemy"},
      {"CamRunFight", "CamFightJump", "CamWin"},
      {"CamFightJump", "CamLose"}};
  for (const auto& wave : waves) {
    for (size_t i = 1; i < wave.size(); ++i) {
      auto from = rest.find(wave[i - 1]), to = rest.find(wave[i]);
      if (from == rest.end() || to == rest.end()) continue;
      for (float k : {0.25f, 0.5f, 0.75f}) {
        const float s = k * k * (3 - 2 * k);  // the blend's easing
        out.push_back({fmt::format("{} to {} at {}", from->first, to->first, k),
                       glm::mix(from->second.position, to->second.position, s),
                       vd::math::Slerp(from->second.rotation, to->second.rotation, s),
                       vd::math::Lerp(from->second.fov, to->second.fov, s)});
      }
    }
  }
  return out;
}

// Where the fighters stand during a wave: home, start and fight marks, feet to head, on the
// floor and on the jump-path ledges.
std::vector<vd::Vec3> FighterPoints() {
  std::vector<vd::Vec3> out;
  for (float x : {-3.5f, -2.5f, -0.45f, 0.45f, 2.5f, 3.5f})
    for (float y : {0.0f, 1.0f, 2.0f}) {
      out.push_back({x, y, 0});
      if (std::abs(x) == 3.5f) out.push_back({x, y + 2.5f, 0});
    }
  return out;
}

TEST(StageGeometry, NoDressingStandsBeforeTheFightersInAnyView) {
  for (TypeMap map : vd::EnumValues<TypeMap>()) {
    fixtures::EngineFixture f;
    const std::string name = vd::EnumName(map);
    f.WriteScene("Dressing" + name, fmt::format(R"({{"objects": [
      {{"id": "rig", "prefab": "prefabs/CameraRig.json"}},
      {{"id": "stage", "prefab": "{}"}}]}})",
                                                contentgen::StagePrefabPath(map)));
    vd::Scene* scene = f.LoadScene("Dressing" + name);
    ASSERT_TRUE(scene) << name;
    vd::SceneObject *rig = nullptr, *stage = nullptr;
    for (vd::SceneObject* root : scene->Roots()) {
      if (root->Name() == "CameraRig") rig = root;
      if (root->Name() == "Stage_" + name) stage = root;
    }
    ASSERT_TRUE(rig && stage) << name;
    // What dresses the stage and stands on its floor (the floor and the far ground do not).
    std::vector<vd::Vec3> dressing;
    for (vd::Transform* part : stage->GetTransform().Children()) {
      if (part->GetObject().Name() != "Props" && part->GetObject().Name() != "Backdrop") continue;
      auto* r = part->GetObject().GetComponent<vd::MeshRenderer>();
      ASSERT_TRUE(r && r->GetMesh()) << name;
      for (const vd::Vec3& p : r->GetMesh()->positions) {
        const vd::Vec3 w(part->LocalToWorld() * vd::Vec4(p, 1));
        if (w.y > 0.05f) dressing.push_back(w);
      }
    }
    ASSERT_GT(dressing.size(), 1000u) << name;
    const auto views = WaveViews(rig->GetTransform());
    ASSERT_GE(views.size(), 10u);
    for (const ViewPose& v : views) {
      const vd::Mat4 view = vd::Camera::ViewFrom(v.position, v.rotation);
      const vd::Mat4 clip = vd::Camera::ProjectionFor(v.fov, 9.0f / 16.0f, 0.1f, 200) * view;
      float nearest = 1e9f;
      for (const vd::Vec3& p : FighterPoints()) nearest = std::min(nearest, vd::Vec3(view * vd::Vec4(p, 1)).z);
      int before = 0;
      vd::Vec3 example(0);
      for (const vd::Vec3& p : dressing) {
        const vd::Vec4 c = clip * vd::Vec4(p, 1);
        if (c.w <= 0 || std::abs(c.x) > c.w || std::abs(c.y) > c.w) continue;  // not in the picture
        if (c.w < nearest) {
          ++before;
          example = p;
        }
      }
      EXPECT_EQ(before, 0) << name << ", " << v.name << ": dressing before the fighters, e.g. at (" << example.x << ", "
                           << example.y << ", " << example.z << ")";
    }
  }
}

TEST(StageGeometry, EveryMapIconHasItsIsland) {
  for (TypeMap map : vd::EnumValues<TypeMap>()) {
    const auto cubes = contentgen::MapIconCubes(map);
    EXPECT_GT(cubes.centres.size(), 200u) << vd::EnumName(map);
    EXPECT_EQ(cubes.centres.size(), cubes.colors.size());
  }
  EXPECT_NE(contentgen::MapIconCubes(TypeMap::Desert).colors, contentgen::MapIconCubes(TypeMap::Forest_Winter).colors);
}

}  // namespace
