/*
 * Turns a set of catalogs into JSON content files and runs a headless engine on them, so that a
 * test controls both the game's content and its saved data. Write must come before Start, because
 * Start loads the "Managers" scene that Write puts into the content folder. Restart and Quit end
 * one engine run while the data folder stays, which is how the next run finds what the last one
 * saved. Stored reads that folder through its own store object, so it works during a run and after
 * it.
 */
#include "data_fixture.h"

#include "engine/scene/scene.h"
#include "engine/serial/codec.h"
#include "engine/store/save_file_store.h"
#include "game/core/static.h"

#include <nlohmann/json.hpp>

namespace datatest {

using Json = nlohmann::json;

Catalogs StandardCatalogs() {
  Catalogs c;
  for (TypeSkin s : vd::EnumValues<TypeSkin>()) c.skins.push_back({s, s == TypeSkin::Blue, std::nullopt});
  c.weapons = {{TypeWeapon::Sword, TypeWeaponTier::Green, false, true},
               {TypeWeapon::Spair, TypeWeaponTier::Blue},
               {TypeWeapon::Axe, TypeWeaponTier::Purple},
               {TypeWeapon::Bow, TypeWeaponTier::Yellow},
               {TypeWeapon::Double_Gun, TypeWeaponTier::Orange},
               {TypeWeapon::Jedi, TypeWeaponTier::Orange, true}};
  // Tests count on these positions: entries 0 to 3 have 1 to 4 waves and entry 4 is the first
  // bonus, so the last valid wave of level 1 is 1.
  c.playList = {1, 2, 3, 4, kBonus, 2, 2, 2, 2, kBonus, 3, 3};
  return c;
}

Session::Session(const std::filesystem::path& data, const std::filesystem::path& content, unsigned seed)
    : Session(data, std::vector<std::filesystem::path>{content}, seed) {}

Session::Session(const std::filesystem::path& data, std::vector<std::filesystem::path> contents, unsigned seed) {
  // Several sessions follow one another in one process, so the game's statics are reset before the
  // new engine is built.
  game::Static::ResetForNewRun();
  vd::EngineConfig config;
  config.dataDir = data;
  config.contentDirs = std::move(contents);
  config.seed = seed;
  _runner = std::make_unique<vd::HeadlessRunner>(config);
}

Session::~Session() { _runner.reset(); }

bool Session::Load(const std::string& scene) {
  auto op = GetEngine().Scenes().LoadAsync(scene);
  _runner->RunUntil([&] { return op->IsDone(); }, 10);
  // Being done is not enough: a load can finish by failing, and then this returns false.
  return op->Succeeded();
}

void DataTest::Write(const Catalogs& c) {
  Json weapons = Json::array();
  for (auto& w : c.weapons) {
    std::string path = "assets/w/" + vd::EnumName(w.type) + ".json";
    content.Write(path, Json{{"type", "WeaponInfoSO"},
                             {"Name", vd::EnumName(w.type)},
                             {"TypeWeapon", vd::EnumName(w.type)},
                             {"TypeWeaponTier", vd::EnumName(w.tier)},
                             {"IsVip", w.vip},
                             {"IsDefault", w.isDefault}}
                            .dump());
    weapons.push_back(path);
  }
  Json skins = Json::array();
  for (auto& s : c.skins) {
    std::string path = "assets/s/" + vd::EnumName(s.type) + ".json";
    Json j{{"type", "SkinInfoSO"}, {"TypeSkin", vd::EnumName(s.type)}, {"IsDefault", s.isDefault}};
    // Both keys are left out when the skin brings no weapon.
    if (s.weapon) {
      j["IsUnlockWeaponWithSkin"] = true;
      j["TypeWeaponUnlockWithSkin"] = vd::EnumName(*s.weapon);
    }
    content.Write(path, j.dump());
    skins.push_back(path);
  }
  content.Write("assets/p/Pose.json", R"({"type": "CharacterPoseInfoSO", "IsPending": true})");
  content.Write("assets/lv/Bonus.json", R"({"type": "LevelInfoBonusSO"})");
  Json playList = Json::array();
  for (size_t i = 0; i < c.playList.size(); ++i) {
    if (c.playList[i] == kBonus) {
      playList.push_back("assets/lv/Bonus.json");
      continue;
    }
    Json waves = Json::array();
    for (int w = 0; w < c.playList[i]; ++w) {
      // The position in the name gives each level its own wave files: entry 5 of the standard
      // list, with 2 waves, writes L5_W0 and L5_W1.
      std::string wave = "assets/lv/L" + std::to_string(i) + "_W" + std::to_string(w) + ".json";
      content.Write(wave, R"({"type": "WaveInfoSO", "EnemyPose": "assets/p/Pose.json"})");
      waves.push_back(wave);
    }
    std::string level = "assets/lv/L" + std::to_string(i) + ".json";
    content.Write(level, Json{{"type", "LevelInfoNormalSO"}, {"WaveInfoSOs", waves}}.dump());
    playList.push_back(level);
  }
  auto object = [](const char* id, Json component) {
    Json o = Json::object();
    o["id"] = id;
    o["components"] = Json::array({std::move(component)});
    return o;
  };
  Json levels = Json::object();
  levels["type"] = "LevelConfig";
  levels["_levelInfoSOs"] = playList;
  Json skinConfig = Json::object();
  skinConfig["type"] = "SkinConfig";
  skinConfig["_skinInfoSOs"] = skins;
  Json weaponConfig = Json::object();
  weaponConfig["type"] = "WeaponConfig";
  weaponConfig["_weaponInfoSOs"] = weapons;
  Json dataManager = Json::object();
  dataManager["type"] = "DataManager";
  // The level catalog stays first, because a test copies objects[0] and expects a LevelConfig
  // there.
  Json objects = Json::array({object("levels", levels), object("skins", skinConfig), object("weapons", weaponConfig)});
  if (c.dataManager) objects.push_back(object("data", dataManager));
  content.Write("scenes/Managers.json", Json{{"objects", objects}}.dump(1));
}

void DataTest::Start(unsigned seed) {
  session = std::make_unique<Session>(data.Path(), content.Path(), seed);
  ASSERT_TRUE(session->Load("Managers"));
}

void DataTest::Restart(unsigned seed) {
  // The old run must end first. Assigning over a live session would build the new engine before
  // the old one is destroyed, and the old one's save at quit would come too late to be loaded.
  session.reset();
  Start(seed);
}

// Gives nullopt both when the store has no readable record and when the JSON does not convert to
// SaveData.
std::optional<game::SaveData> DataTest::Stored() {
  vd::SaveFileStore store(data.Path() / "saves");
  auto r = store.Load(game::DataManager::KEYDATA);
  if (!r.ok()) return std::nullopt;
  game::SaveData d;
  std::string error;
  if (!game::SaveData::FromJson(r.value, d, error)) return std::nullopt;
  return d;
}

}  // namespace datatest
