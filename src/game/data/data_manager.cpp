#include "game/data/data_manager.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/store/atomic_file.h"
#include "engine/store/save_file_store.h"
#include "game/core/event_manager.h"

namespace game {

VD_REGISTER(DataManager)

void DataManager::OnCreate() {
  I = vd::Ref<DataManager>(this);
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
  // The store falls back to its previous copy when the current one is unreadable; a current
  // copy that cannot be used is moved aside first, so that it is neither lost nor written over.
  for (int attempt = 0; attempt < 2 && saves.Exists(KEYDATA); ++attempt) {
    auto result = saves.Load(KEYDATA);
    std::string error = result.error;
    std::vector<std::string> missing;
    game::SaveData loaded;
    bool usable = result.ok() && game::SaveData::FromJson(result.value, loaded, error, &missing);
    bool currentBad = !usable || result.status == vd::SaveFileStore::LoadStatus::RecoveredPrevious;
    if (currentBad && std::filesystem::exists(saves.FileOf(KEYDATA))) {
      auto aside = saves.KeepAside(KEYDATA);
      vd::Log::Warning("DataManager: the progress record is unreadable ({}); kept as '{}'", error,
                       aside ? aside->string() : std::string("?"));
    }
    if (!usable) continue;
    if (!missing.empty()) {
      std::string list;
      for (auto& m : missing) list += (list.empty() ? "" : ", ") + m;
      vd::Log::Warning("DataManager: the progress record lacks {}; defaults used", list);
    }
    if (result.status == vd::SaveFileStore::LoadStatus::RecoveredPrevious) {
      vd::Log::Warning("DataManager: progress restored from the previous copy");
    }
    RepairSaveData(loaded, "DataManager: progress record");
    _saveData = std::move(loaded);
    return true;
  }
  return false;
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
  if (existed) {
    // An unusable previous copy goes aside too, rather than being replaced by the next save.
    std::filesystem::path prev = saves.FileOf(KEYDATA);
    prev += ".prev";
    if (std::filesystem::exists(prev)) {
      if (auto aside = vd::KeepAside(prev)) {
        vd::Log::Warning("DataManager: the previous copy is unreadable too; kept as '{}'", aside->string());
      }
    }
    vd::Log::Warning("DataManager: no readable progress record; starting from a fresh one");
  } else {
    vd::Log::Info("DataManager: first start, new progress record");
  }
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
