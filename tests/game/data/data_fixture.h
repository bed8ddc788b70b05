// Small worlds for the data tests: catalogs made of a few records written as content files,
// and engine sessions that share one data folder, so that a test can start, quit and start
// again like a player.
#pragma once

#include "engine/app/headless.h"
#include "fixtures/engine_fixture.h"
#include "game/data/data_manager.h"
#include "game/data/save_data.h"
#include "game/data/types.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace datatest {

using game::TypeSkin;
using game::TypeWeapon;
using game::TypeWeaponTier;

struct WeaponSpec {
  TypeWeapon type;
  TypeWeaponTier tier = TypeWeaponTier::Green;
  bool vip = false;
  bool isDefault = false;
};

struct SkinSpec {
  TypeSkin type;
  bool isDefault = false;
  std::optional<TypeWeapon> weapon;  // brought with the skin
};

// One entry of the play list: the number of waves of a normal level, or kBonus.
constexpr int kBonus = -1;

struct Catalogs {
  std::vector<WeaponSpec> weapons;
  std::vector<SkinSpec> skins;
  std::vector<int> playList;
  bool dataManager = true;
};

inline fixtures::EngineOptions NoProjectContent() {
  fixtures::EngineOptions o;
  o.projectContent = false;
  return o;
}

// The 14 skins with Blue the default, and a sword default plus a few others.
Catalogs StandardCatalogs();

// One engine run on a data folder and a content folder.
class Session {
 public:
  Session(const std::filesystem::path& data, const std::filesystem::path& content, unsigned seed = 99);
  Session(const std::filesystem::path& data, std::vector<std::filesystem::path> contents, unsigned seed = 99);
  ~Session();
  vd::Engine& GetEngine() { return _runner->GetEngine(); }
  vd::HeadlessRunner& Runner() { return *_runner; }
  // Loads a scene and runs frames until it is loaded (its first frames included).
  bool Load(const std::string& scene);

 private:
  std::unique_ptr<vd::HeadlessRunner> _runner;
};

class DataTest : public ::testing::Test {
 protected:
  DataTest() : data("data"), content("content") {}
  void TearDown() override { session.reset(); }

  // Writes the records and a scene "Managers" holding the catalogs (and the data manager).
  void Write(const Catalogs& c);
  // Starts a run and loads "Managers".
  void Start(unsigned seed = 99);
  // Quits the run (the engine's quit hooks run) and starts a new one.
  void Restart(unsigned seed = 99);
  void Quit() { session.reset(); }

  game::DataManager& Data() { return *game::DataManager::I(); }
  // The record in storage now, read through the engine's save-file store.
  std::optional<game::SaveData> Stored();
  std::filesystem::path SaveFile() const { return data.Path() / "saves" / "KEY_DATA_101.save"; }

  fixtures::TempDir data;
  fixtures::TempDir content;
  std::unique_ptr<Session> session;
};

}  // namespace datatest
