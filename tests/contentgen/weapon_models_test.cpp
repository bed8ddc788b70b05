// The weapon designs and their generated meshes and icons: each set holds what its name says
// in the hands its record gives handles to, every striking part has a trigger, the meshes are
// closed surfaces facing out, and no two icons look alike.
#include "fixtures/engine_fixture.h"

#include "contentgen/weapon_assets.h"
#include "contentgen/weapon_models.h"
#include "engine/app/engine.h"
#include "engine/render/mesh.h"
#include "game/data/weapon_info.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace {

using contentgen::HandWeapon;
using contentgen::kWeaponCell;
using contentgen::WeaponKind;
using contentgen::WeaponSetDesign;
using game::TypeWeapon;

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(WeaponModels, EachSetHoldsWhatItsNameSaysInTheHandsItsRecordControls) {
  fixtures::EngineFixture f;
  const auto& sets = contentgen::AllWeaponSets();
  ASSERT_EQ(sets.size(), 32u);
  for (const WeaponSetDesign& set : sets) {
    SCOPED_TRACE(set.name);
    EXPECT_EQ(set.name, vd::EnumName(set.type));
    const bool pair =
        EndsWith(set.name, "_Pair") || set.type == TypeWeapon::Double_Gun || set.type == TypeWeapon::Revolvers;
    const bool shield = set.name.find("_Shield") != std::string::npos;
    const bool gun = set.type == TypeWeapon::Double_Gun || set.type == TypeWeapon::Revolvers ||
                     set.type == TypeWeapon::Mushket || set.type == TypeWeapon::Plasmagun;
    if (set.type == TypeWeapon::Bow) {
      EXPECT_FALSE(set.right);
      ASSERT_TRUE(set.left);
      EXPECT_EQ(set.left->kind, WeaponKind::Bow);
    } else {
      ASSERT_TRUE(set.right) << "the right hand holds the weapon";
      EXPECT_EQ(set.right->kind, gun ? WeaponKind::Gun : WeaponKind::Sword);
      EXPECT_EQ(set.left.has_value(), pair || shield);
      if (shield && set.left) {
        EXPECT_EQ(set.left->kind, WeaponKind::Shield);
      }
      if (pair && set.left) {
        EXPECT_EQ(set.left->kind, set.right->kind);
      }
    }
    // A hand the weapon handle turns must hold something.
    auto* record = f.GetEngine().Assets().Load<game::WeaponInfoSO>("assets/weapons/" + set.name + ".json");
    ASSERT_TRUE(record);
    EXPECT_TRUE(!record->IsControlLeftHand || set.left);
    EXPECT_TRUE(!record->IsControlRightHand || set.right);
    for (const auto* hand : {set.left ? &*set.left : nullptr, set.right ? &*set.right : nullptr}) {
      if (!hand) continue;
      EXPECT_FALSE(hand->model.hits.empty()) << "something that strikes or blocks";
      const bool launcher = hand->kind == WeaponKind::Bow || hand->kind == WeaponKind::Gun;
      EXPECT_EQ(hand->bullet.has_value(), launcher);
      if (hand->bullet) {
        EXPECT_FALSE(hand->bullet->model.hits.empty());
        EXPECT_GT(hand->bullet->speed, 0);
        // A shot from 3 units off reaches the enemy between the shot and the duel's time-out
        // (the bow fires 0.75 s, a gun 0.5 s after the clash; the time-out is at 1.5 s).
        EXPECT_GT(hand->bullet->speed * (hand->kind == WeaponKind::Bow ? 0.75f : 1.0f), 3.0f);
      }
      // A weapon shows past the fist's cubes (x and z within 0.1 of the grip, y from -0.15 to 0.05).
      const auto bounds = hand->model.Bounds();
      EXPECT_TRUE(bounds.hi.y > 0.1f || bounds.hi.x > 0.15f || bounds.lo.x < -0.15f) << "hidden in the fist";
    }
  }
}

// Every face of the merged meshes faces out of the model and lies on its surface: the area of
// the mesh equals the exposed faces of its cubes.
TEST(WeaponModels, MeshesAreTheModelsOuterSurfaceFacingOut) {
  fixtures::EngineFixture f;
  // Which way a triangle's winding turns for a face seen from outside, from the engine's cube.
  const vd::Mesh* cube = vd::Mesh::Builtin("Cube");
  ASSERT_TRUE(cube);
  auto windingSign = [](const vd::Mesh& m, size_t t) {
    const vd::Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    return glm::cross(b - a, c - a);
  };
  const float outward = glm::dot(windingSign(*cube, 0), cube->positions[cube->indices[0]]) > 0 ? 1.0f : -1.0f;

  for (const WeaponSetDesign& set : contentgen::AllWeaponSets()) {
    for (bool left : {false, true}) {
      const auto& hand = left ? set.left : set.right;
      if (!hand) continue;
      SCOPED_TRACE(set.name + (left ? " left" : " right"));
      std::set<std::tuple<int, int, int>> cells;
      for (auto& c : hand->model.cells)
        if (!c.glow) cells.insert({c.cell.x, c.cell.y, c.cell.z});
      int exposed = 0;
      for (auto& [x, y, z] : cells) {
        const int n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (auto& d : n) exposed += !cells.count({x + d[0], y + d[1], z + d[2]});
      }
      const std::string path = "assets/meshes/weapons/" + set.name + (left ? "_L" : "_R") + ".json";
      auto* mesh = f.GetEngine().Assets().Load<vd::Mesh>(path);
      ASSERT_TRUE(mesh) << path;
      float area = 0;
      for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const vd::Vec3 w = windingSign(*mesh, t);
        area += glm::length(w) * 0.5f;
        const vd::Vec3 a = mesh->positions[mesh->indices[t]], b = mesh->positions[mesh->indices[t + 1]],
                       c = mesh->positions[mesh->indices[t + 2]];
        const vd::Vec3 mid = (a + b + c) / 3.0f;
        // Just in front of the face there is no cube; just behind it there is one.
        const vd::Vec3 n = glm::normalize(w) * outward;
        auto filled = [&](vd::Vec3 p) {
          const glm::ivec3 k(glm::round(p / kWeaponCell));
          return cells.count({k.x, k.y, k.z}) > 0;
        };
        ASSERT_FALSE(filled(mid + n * kWeaponCell * 0.25f)) << "a face turned inward at triangle " << t / 3;
        ASSERT_TRUE(filled(mid - n * kWeaponCell * 0.25f)) << "a face off the surface at triangle " << t / 3;
      }
      EXPECT_NEAR(area, exposed * kWeaponCell * kWeaponCell, 1e-3f);
    }
  }
}

TEST(WeaponModels, NoTwoIconsLookAlike) {
  const auto& sets = contentgen::AllWeaponSets();
  std::vector<contentgen::Image> icons;
  for (const WeaponSetDesign& set : sets) {
    icons.push_back(contentgen::RenderWeaponIcon(set, 64));
    int opaque = 0;
    for (auto& px : icons.back().pixels) opaque += px.a > 0;
    EXPECT_GT(opaque, 64 * 64 / 20) << set.name << ": hardly anything drawn";
    EXPECT_EQ(icons.back().At(0, 0).a, 0) << set.name << ": the background is transparent";
  }
  for (size_t a = 0; a < icons.size(); ++a)
    for (size_t b = a + 1; b < icons.size(); ++b) {
      // Mean colour difference over the pixels either icon draws, on a grey ground.
      auto over = [](const contentgen::Rgba& p, int channel) {
        const int v = channel == 0 ? p.r : channel == 1 ? p.g : p.b;
        return (v * p.a + 128 * (255 - p.a)) / 255.0;
      };
      double d = 0;
      int drawn = 0;
      for (size_t i = 0; i < icons[a].pixels.size(); ++i) {
        const auto& p = icons[a].pixels[i];
        const auto& q = icons[b].pixels[i];
        if (!p.a && !q.a) continue;
        ++drawn;
        for (int ch = 0; ch < 3; ++ch) d += std::abs(over(p, ch) - over(q, ch));
      }
      d /= std::max(1, drawn) * 255.0 * 3;
      EXPECT_GT(d, 0.08) << sets[a].name << " and " << sets[b].name << " have icons alike";
    }
}

}  // namespace
