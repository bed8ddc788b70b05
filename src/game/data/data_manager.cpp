#include "game/data/data_manager.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/store/save_file_store.h"
#include "game/core/event_manager.h"

#include <fmt/format.h>

namespace game {

VD_REGISTER(DataManager)

void DataManager::OnCreate() {
  TakeSlot(this);
  vd::SurviveSceneLoads(&GetObject());
  Init();
}

void DataManager::COIN(int64_t value) {
  _saveData.Coin = value;
  Save();
  EventManager::ChangeCoin();
}

void DataManager::LEVEL(int value) {
  _saveData.Level = value;
  Save();
}

bool DataManager::Save() {
  auto json = nlohmann::json::parse(_saveData.ToText());
  return vd::Engine::Current().Saves().Save(KEYDATA, json);
}

void DataManager::DeleteData() { vd::Engine::Current().Saves().Delete(KEYDATA); }

bool DataManager::LoadStored() {
  vd::SaveFileStore& saves = vd::Engine::Current().Saves();
  if (!saves.Exists(KEYDATA)) return false;
  // Only a copy that is not a JSON object is unreadable; a bad field is repaired on its own.
  auto result = saves.Load(KEYDATA, [](const nlohmann::json& j, std::string& error) {
    if (j.is_object()) return true;
    error = "not a JSON object";
    return false;
  });
  if (result.status != vd::SaveFileStore::LoadStatus::Ok) {
    // Whatever could not be read goes aside under a new name: never lost, never written over.
    auto keptAs = [&](bool previous) {
      auto aside = saves.KeepAside(KEYDATA, previous);
      return aside ? aside->string() : std::string("?");
    };
    bool hadCurrent = saves.HasCurrent(KEYDATA);
    std::string what = hadCurrent ? fmt::format("the save was unreadable ({}) and was kept as '{}'", result.error,
                                                keptAs(false))
                                  : std::string("the save was missing");
    if (result.status == vd::SaveFileStore::LoadStatus::RecoveredPrevious) {
      vd::Log::Warning("DataManager: {}; using the previous copy", what);
    } else {
      if (saves.HasPrevious(KEYDATA)) {
        what += fmt::format("; the previous copy was unreadable{} and was kept as '{}'", hadCurrent ? " too" : "",
                            keptAs(true));
      }
      vd::Log::Warning("DataManager: {}; starting from a fresh one", what);
      return false;
    }
  }
  std::string error;
  game::SaveData::ReadNotes notes;
  game::SaveData loaded;
  if (!game::SaveData::FromJson(result.value, loaded, error, &notes)) return false;
  LogReadNotes(notes, "DataManager: progress record");
  RepairSaveData(loaded, "DataManager: progress record");
  _saveData = std::move(loaded);
  return true;
}

void DataManager::Init() {
  vd::SaveFileStore& saves = vd::Engine::Current().Saves();
  bool existed = saves.Exists(KEYDATA);
  if (LoadStored()) {
    vd::Log::Info("DataManager: progress loaded (level {}, wave {}, coins {})", _saveData.Level, _saveData.Wave,
                  _saveData.Coin);
    return;
  }
  _saveData = MakeFirstStartSaveData();
  if (!existed) vd::Log::Info("DataManager: first start, new progress record");
  Save();
}

void DataManager::OnAppPause(bool paused) {
  if (paused) Save();
}

void DataManager::OnAppFocus(bool focused) {
  if (!focused) Save();
}

void DataManager::OnAppQuit() { Save(); }

}  // namespace game
