/*
 * Keeps one progress record in memory and moves it to and from the save-file store. Creation takes
 * the instance slot, then Init fills the record through LoadStored or makes a first-start one.
 * From then on writes go through Save, which serializes the whole record and remembers whether it
 * failed. Preference entries travel in the record first and reach the preferences second, so
 * FlushPendingPrefs runs only after the record was saved or loaded. Loading works on local copies
 * and assigns `_saveData` last.
 */
#include "game/data/data_manager.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/store/preferences.h"
#include "engine/store/save_file_store.h"
#include "game/core/event_manager.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {

VD_REGISTER(DataManager)

void DataManager::OnCreate() {
  // The slot is taken before Init, so a handler of a save-failed event raised in there already
  // reaches this copy through I().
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
  _lastSaveFailed = !vd::Engine::Current().Saves().Save(KEYDATA, nlohmann::json(_saveData.ToJson()));
  // The flag is set before the event goes out, so a handler that asks LastSaveFailed gets the
  // answer for this save.
  if (_lastSaveFailed) EventManager::OnSaveFailed.Invoke();
  return !_lastSaveFailed;
}

bool DataManager::SaveWithPrefs(const PrefEntries& prefs) {
  // A key that is still pending takes the newer value. After a failed save the entries stay in
  // memory, so the next successful Save stores them with the record.
  for (const auto& [key, value] : prefs) _saveData.PendingPrefs[key] = value;
  if (!Save()) return false;
  FlushPendingPrefs();
  return true;
}

void DataManager::FlushPendingPrefs() {
  if (_saveData.PendingPrefs.empty()) return;
  vd::Preferences& store = vd::Engine::Current().Prefs();
  for (const auto& [key, value] : _saveData.PendingPrefs) {
    if (const int* n = std::get_if<int>(&value)) {
      store.SetInt(key, *n);
    } else {
      store.SetString(key, std::get<std::string>(value));
    }
  }
  // Until the preferences are on disk the entries stay in the record, for the next start.
  if (!store.Save()) {
    vd::Log::Warning("DataManager: the preferences could not be written; {} entries stay with the progress record",
                     _saveData.PendingPrefs.size());
    return;
  }
  // This second save takes the entries out of the stored record. If it fails, or a stop comes
  // before it, they are still stored and the next start writes them again.
  _saveData.PendingPrefs.clear();
  Save();
}

bool DataManager::GrantCoins(int64_t coins, int64_t settlesOwed, const PrefEntries& prefs) {
  _saveData.Coin += coins;
  // The debt never drops below zero and a negative `settlesOwed` counts as zero: with 50 owed,
  // settling 80 leaves 0 and settling -10 leaves 50.
  _saveData.CoinOwed = std::max<int64_t>(0, _saveData.CoinOwed - std::max<int64_t>(0, settlesOwed));
  return SaveWithPrefs(prefs);
}

int64_t DataManager::PayOwed() {
  const int64_t owed = _saveData.CoinOwed;
  if (owed <= 0) return 0;
  // The coins and the debt change together before the one save, so no stored record holds the
  // payment with the debt still open. A second call finds 0 owed and pays nothing.
  _saveData.Coin += owed;
  _saveData.CoinOwed = 0;
  Save();
  vd::Log::Info("DataManager: {} coins still owed for a won wave or level are paid", owed);
  return owed;
}

void DataManager::DeleteData() { vd::Engine::Current().Saves().Delete(KEYDATA); }

namespace {

// Only a copy that is not a JSON object is unreadable; a bad field is repaired on its own.
bool IsRecordObject(const nlohmann::json& j, std::string& error) {
  if (j.is_object()) return true;
  error = "not a JSON object";
  return false;
}

// A repair that loses a value must not cost a good previous copy: when the previous copy reads
// whole, it is used and the damaged save kept aside; otherwise the repaired save is.
void PreferWholePrevious(vd::SaveFileStore& saves, game::SaveData& loaded) {
  std::string why = "there is no previous copy";
  if (saves.HasPrevious(DataManager::KEYDATA)) {
    auto previous = saves.LoadPrevious(DataManager::KEYDATA, IsRecordObject);
    game::SaveData record;
    game::SaveData::ReadNotes notes;
    std::string error;
    // The previous copy is read into a record of its own, so `loaded` keeps the repaired save
    // unless this copy turns out whole.
    if (!previous.ok() || !game::SaveData::FromJson(previous.value, record, error, &notes)) {
      why = "the previous copy is unreadable";
    } else if (notes.LostValues()) {
      why = "the previous copy lost values too";
    } else {
      auto aside = saves.KeepAside(DataManager::KEYDATA);
      vd::Log::Warning(
          "DataManager: the save lost values to its repairs and was kept as '{}'; using the previous "
          "copy, which reads whole",
          aside ? aside->string() : std::string("?"));
      loaded = std::move(record);
      return;
    }
  }
  vd::Log::Warning("DataManager: using the repaired save ({})", why);
}

}  // namespace

bool DataManager::LoadStored() {
  vd::SaveFileStore& saves = vd::Engine::Current().Saves();
  if (!saves.Exists(KEYDATA)) return false;
  auto result = saves.Load(KEYDATA, IsRecordObject);
  if (result.status != vd::SaveFileStore::LoadStatus::Ok) {
    // Whatever could not be read goes aside under a new name: never lost, never written over.
    auto keptAs = [&](bool previous) {
      auto aside = saves.KeepAside(KEYDATA, previous);
      return aside ? aside->string() : std::string("?");
    };
    // Asked before anything is put aside, because the answer is needed twice: for this text and
    // for the "too" further down.
    bool hadCurrent = saves.HasCurrent(KEYDATA);
    std::string what =
        hadCurrent ? fmt::format("the save was unreadable ({}) and was kept as '{}'", result.error, keptAs(false))
                   : std::string("the save was missing");
    // A recovered previous copy goes on to the shared reading code below. With any other status
    // the method ends here with false, and Init makes a new record.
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
  // Only a current save is weighed against the previous copy; after a recovery the value already
  // is that previous copy.
  if (notes.LostValues() && result.status == vd::SaveFileStore::LoadStatus::Ok) PreferWholePrevious(saves, loaded);
  // Repairs come after the choice between the copies, so whichever record was picked passes
  // through them before it becomes the live one.
  RepairSaveData(loaded, "DataManager: progress record");
  _saveData = std::move(loaded);
  return true;
}

void DataManager::Init() {
  vd::SaveFileStore& saves = vd::Engine::Current().Saves();
  // Asked before LoadStored, which may put files aside. It only decides the log line: an
  // unreadable save is not reported as a first start.
  bool existed = saves.Exists(KEYDATA);
  if (LoadStored()) {
    vd::Log::Info("DataManager: progress loaded (level {}, wave {}, coins {})", _saveData.Level, _saveData.Wave,
                  _saveData.Coin);
    // A stop came between the record's save and the preferences' that went with it.
    if (!_saveData.PendingPrefs.empty()) {
      vd::Log::Info("DataManager: {} preference entries saved with the progress record are put back",
                    _saveData.PendingPrefs.size());
      FlushPendingPrefs();
    }
    return;
  }
  _saveData = MakeFirstStartSaveData();
  if (!existed) vd::Log::Info("DataManager: first start, new progress record");
  Save();
}

void DataManager::OnAppPause(bool paused) {
  // Changes made in memory since the last save are stored on the way into the pause; the way out
  // writes nothing.
  if (paused) Save();
}

void DataManager::OnAppFocus(bool focused) {
  if (!focused) Save();
}

void DataManager::OnAppQuit() { Save(); }

}  // namespace game
