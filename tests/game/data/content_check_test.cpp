// The content check: every authored record loads, and the records and levels keep the rules
// the game relies on. Failures name the file and the field.
#include "fixtures/engine_fixture.h"

#include "engine/app/engine.h"
#include "engine/serial/codec.h"
#include "engine/store/atomic_file.h"
#include "game/data/data_manager.h"
#include "game/data/level_config.h"
#include "game/data/map_config.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>

namespace {

using namespace game;
namespace fs = std::filesystem;

#define CONTENT_FAIL(file, field) ADD_FAILURE() << (file) << ": field '" << (field) << "': "

fs::path ContentDir() { return vd::EngineConfig::DefaultContentDirs()[0]; }

std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> out;
  fs::path root = ContentDir();
  if (!fs::is_directory(root / folder)) return out;
  for (auto& e : fs::recursive_directory_iterator(root / folder)) {
    if (e.is_regular_file() && e.path().extension() == ".json") {
      out.push_back(fs::relative(e.path(), root).generic_string());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

class ContentCheck : public ::testing::Test {
 protected:
  template <class T>
  T* LoadRecord(const std::string& path) {
    std::string error;
    auto a = f.GetEngine().Assets().Acquire(path, error);
    if (!a) {
      ADD_FAILURE() << path << ": " << error;
      return nullptr;
    }
    T* t = dynamic_cast<T*>(a.get());
    if (!t) ADD_FAILURE() << path << ": is a " << a->TypeName() << ", not the record expected here";
    return t;
  }
  fixtures::EngineFixture f;
};

TEST_F(ContentCheck, EveryAssetLoads) {
  auto files = FilesUnder("assets");
  EXPECT_FALSE(files.empty());
  for (auto& path : files) LoadRecord<vd::Asset>(path);
}

TEST_F(ContentCheck, WeaponRecords) {
  std::map<TypeWeapon, std::string> byType;
  int defaults = 0, vips = 0, normals = 0, cheapNormals = 0;
  for (auto& path : FilesUnder("assets/weapons")) {
    auto* w = LoadRecord<WeaponInfoSO>(path);
    if (!w) continue;
    std::string name = vd::EnumName(w->TypeWeapon);
    if (!vd::EnumIsDefined<TypeWeapon>(static_cast<int>(w->TypeWeapon))) CONTENT_FAIL(path, "TypeWeapon") << "unknown";
    if (byType.count(w->TypeWeapon)) CONTENT_FAIL(path, "TypeWeapon") << name << " also in " << byType[w->TypeWeapon];
    byType[w->TypeWeapon] = path;
    if (fs::path(path).stem() != name) CONTENT_FAIL(path, "TypeWeapon") << "the file is not named " << name;
    if (w->Name != name) CONTENT_FAIL(path, "Name") << "'" << w->Name << "' is not '" << name << "'";
    defaults += w->IsDefault;
    vips += w->IsVip;
    normals += !w->IsVip;
    cheapNormals += !w->IsVip && (w->TypeWeaponTier == TypeWeaponTier::Green || w->TypeWeaponTier == TypeWeaponTier::Blue);
    if (w->IsDefault && w->IsVip) CONTENT_FAIL(path, "IsVip") << "a default weapon is not a VIP one";
    if (name.find("Shield") != std::string::npos && (w->IsBreakOtherWeapon || w->IsBreakShield || w->IsFullyTriggerShield)) {
      CONTENT_FAIL(path, "IsBreakOtherWeapon") << "a set with a shield breaks nothing";
    }
    if (!w->IsControlLeftHand && !w->IsControlRightHand) CONTENT_FAIL(path, "IsControlRightHand") << "no hand holds it";
  }
  EXPECT_EQ(byType.size(), 32u) << "one record per weapon set";
  for (TypeWeapon t : vd::EnumValues<TypeWeapon>()) {
    if (!byType.count(t)) ADD_FAILURE() << "assets/weapons: no record for " << vd::EnumName(t);
  }
  EXPECT_GE(defaults, 1);
  EXPECT_GE(vips, 1);
  EXPECT_GE(normals, 2);
  EXPECT_GE(cheapNormals, 2) << "the weapon offer needs two normal Green or Blue weapons";
  if (auto* sword = LoadRecord<WeaponInfoSO>("assets/weapons/Sword.json")) {
    if (!sword->IsDefault) CONTENT_FAIL("assets/weapons/Sword.json", "IsDefault") << "Sword is the default weapon";
  }
}

TEST_F(ContentCheck, SkinRecords) {
  std::map<TypeSkin, std::string> byType;
  for (auto& path : FilesUnder("assets/skins")) {
    auto* s = LoadRecord<SkinInfoSO>(path);
    if (!s) continue;
    std::string name = vd::EnumName(s->TypeSkin);
    if (byType.count(s->TypeSkin)) CONTENT_FAIL(path, "TypeSkin") << name << " also in " << byType[s->TypeSkin];
    byType[s->TypeSkin] = path;
    if (fs::path(path).stem() != name) CONTENT_FAIL(path, "TypeSkin") << "the file is not named " << name;
    if (s->TypeSkin == TypeSkin::Blue && !s->IsDefault) CONTENT_FAIL(path, "IsDefault") << "Blue is the default skin";
    if (s->IsUnlockWeaponWithSkin) {
      std::string weapon = "assets/weapons/" + vd::EnumName(s->TypeWeaponUnlockWithSkin) + ".json";
      if (!f.GetEngine().Assets().Resolve(weapon)) CONTENT_FAIL(path, "TypeWeaponUnlockWithSkin") << "no record";
    }
  }
  EXPECT_EQ(byType.size(), 14u) << "one record per skin";
}

TEST_F(ContentCheck, PersistentManagersHoldTheCatalogs) {
  const std::string scene = "scenes/PersistentManagers.json";
  ASSERT_NE(f.LoadScene("PersistentManagers"), nullptr) << "the scene loads (see the log for the field)";
  ASSERT_TRUE(DataManager::I) << scene << ": no DataManager";
  LevelConfig* levels = LevelConfig::I();
  SkinConfig* skins = SkinConfig::I();
  WeaponConfig* weapons = WeaponConfig::I();
  MapConfig* maps = MapConfig::I();
  ASSERT_TRUE(levels && skins && weapons && maps) << scene << ": a catalog is missing";
  for (bool destroyed : {levels->m_IsNeedDestroy, skins->m_IsNeedDestroy, weapons->m_IsNeedDestroy,
                         maps->m_IsNeedDestroy}) {
    if (destroyed) CONTENT_FAIL(scene, "m_IsNeedDestroy") << "the catalogs last the run";
  }

  std::set<TypeWeapon> weaponTypes;
  for (auto& w : weapons->WeaponInfoSOs()) {
    if (!w) CONTENT_FAIL(scene, "_weaponInfoSOs") << "an empty entry";
    else if (!weaponTypes.insert(w->TypeWeapon).second) CONTENT_FAIL(scene, "_weaponInfoSOs") << w->Path() << " twice";
  }
  EXPECT_EQ(weaponTypes.size(), 32u) << scene << ": _weaponInfoSOs lists every weapon";
  std::set<TypeSkin> skinTypes;
  for (auto& s : skins->SkinInfoSOs()) {
    if (!s) CONTENT_FAIL(scene, "_skinInfoSOs") << "an empty entry";
    else if (!skinTypes.insert(s->TypeSkin).second) CONTENT_FAIL(scene, "_skinInfoSOs") << s->Path() << " twice";
  }
  EXPECT_EQ(skinTypes.size(), 14u) << scene << ": _skinInfoSOs lists every skin";

  for (TypeMap m : vd::EnumValues<TypeMap>()) {
    if (!maps->Scenes().Find(m) || !maps->Scenes().Find(m)->IsValid()) {
      CONTENT_FAIL(scene, "_dict") << vd::EnumName(m) << " has no stage scene";
    }
    // Icons are generated later; the key must be there already.
    if (!maps->Icons().ContainsKey(m)) CONTENT_FAIL(scene, "_dictIconMap") << vd::EnumName(m) << " has no entry";
  }

  const auto& list = levels->LevelInfoSOs();
  EXPECT_GT(list.size(), 10u) << scene << ": _levelInfoSOs must be longer than 10 for the repeat";
  int normalCount = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = "_levelInfoSOs[" + std::to_string(i) + "]";
    LevelInfoSO* entry = list[i].Get();
    const bool bonusPosition = i % 5 == 4;
    if (!entry) {
      CONTENT_FAIL(scene, where) << "empty";
      continue;
    }
    auto* normal = dynamic_cast<LevelInfoNormalSO*>(entry);
    auto* bonus = dynamic_cast<LevelInfoBonusSO*>(entry);
    if (!normal && !bonus) CONTENT_FAIL(entry->Path(), "type") << "neither a normal nor a bonus level";
    if (bonusPosition != (bonus != nullptr)) {
      CONTENT_FAIL(scene, where) << entry->Path() << (bonusPosition ? " should be a bonus level" : " should be normal");
    }
    if (!normal) continue;
    ++normalCount;
    const size_t waves = normal->WaveInfoSOs.size();
    if (waves < 1 || waves > 6) CONTENT_FAIL(normal->Path(), "WaveInfoSOs") << waves << " waves, not 1 to 6";
    for (size_t w = 0; w < waves; ++w) {
      const std::string field = "WaveInfoSOs[" + std::to_string(w) + "]";
      WaveInfoSO* wave = normal->WaveInfoSOs[w].Get();
      if (!wave) {
        CONTENT_FAIL(normal->Path(), field) << "empty";
        continue;
      }
      if (!weapons->Get(wave->TypeWeapon)) CONTENT_FAIL(wave->Path(), "TypeWeapon") << "no weapon record";
      if (!skins->Get(wave->TypeSkin)) CONTENT_FAIL(wave->Path(), "TypeSkin") << "no skin record";
      CharacterPoseInfoSO* pose = wave->EnemyPose.Get();
      if (!pose) {
        CONTENT_FAIL(wave->Path(), "EnemyPose") << "no pose";
      } else if (pose->PosRotInfos.empty() && !pose->IsPending) {
        CONTENT_FAIL(pose->Path(), "PosRotInfos") << "an empty pose that is not marked pending";
      }
    }
  }
  EXPECT_GE(normalCount, 30) << scene << ": _levelInfoSOs needs at least 30 normal levels";
}

TEST_F(ContentCheck, BuildListStartsWithInitializationAndHasTheManagers) {
  auto text = vd::ReadWholeFile(ContentDir() / "build.json");
  ASSERT_TRUE(text);
  auto scenes = nlohmann::json::parse(*text).at("scenes").get<std::vector<std::string>>();
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes[0], "Initialization") << "build.json: field 'scenes'";
  EXPECT_NE(std::find(scenes.begin(), scenes.end(), "PersistentManagers"), scenes.end()) << "build.json: field 'scenes'";
  for (auto& s : scenes) {
    if (!fs::exists(ContentDir() / "scenes" / (s + ".json"))) ADD_FAILURE() << "build.json: field 'scenes': no " << s;
  }
}

}  // namespace
