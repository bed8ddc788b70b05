/*
 * Holds one progress record in memory and carries it to and from a JSON file with a backup beside
 * it. Loading tries the main file, then the backup, and repairs what it read before replacing the
 * record in memory. Saving first checks the file already on disk, then moves it to the backup name
 * and writes the new one. A save needs a record in memory, which InitData or a successful load
 * provides.
 */
#include "game/data/save_system.h"

#include "engine/core/log.h"
#include "engine/store/atomic_file.h"
#include "game/data/file_manager.h"

namespace game {

void SaveSystem::Describe(vd::TypeBuilder<SaveSystem>& t) {
  t.Field("_saveFilename", &SaveSystem::_saveFilename);
  t.Field("_backupSaveFilename", &SaveSystem::_backupSaveFilename);
}
VD_REGISTER(SaveSystem)

void SaveSystem::InitData() {
  vd::Log::Info("Init data successful");
  SaveData = MakeFirstStartSaveData();
}

bool SaveSystem::IsExists() const { return FileManager::IsExists(_saveFilename); }

std::optional<game::SaveData> SaveSystem::ReadRecord(const std::string& fileName, std::string& error) const {
  std::string text;
  if (!FileManager::LoadFromFile(fileName, text)) {
    // LoadSaveDataFromDisk compares with this exact text to stay quiet about a file that could not
    // be read, so both must change together.
    error = "cannot be read";
    return std::nullopt;
  }
  game::SaveData record;
  game::SaveData::ReadNotes notes;
  if (!game::SaveData::FromText(text, record, error, &notes)) return std::nullopt;
  LogReadNotes(notes, "SaveSystem: " + fileName);
  return record;
}

bool SaveSystem::LoadSaveDataFromDisk() {
  std::string error;
  auto record = ReadRecord(_saveFilename, error);
  std::string source = _saveFilename;
  if (!record) {
    if (error != "cannot be read") vd::Log::Warning("SaveSystem: {} is not a record ({})", _saveFilename, error);
    std::error_code ec;
    std::filesystem::path backup = FileManager::PathOf(_backupSaveFilename);
    // The error_code overload does not throw: a path that cannot be examined counts as no backup.
    if (backup.empty() || !std::filesystem::exists(backup, ec)) return false;
    std::string backupError;
    record = ReadRecord(_backupSaveFilename, backupError);
    if (!record) {
      vd::Log::Warning("SaveSystem: the backup {} is not a record either ({})", _backupSaveFilename, backupError);
      return false;
    }
    vd::Log::Warning("SaveSystem: progress restored from the backup {}", _backupSaveFilename);
    // The repair warnings then name the file the record really came from.
    source = _backupSaveFilename;
  }
  RepairSaveData(*record, "SaveSystem: " + source);
  SaveData = std::move(*record);
  return true;
}

bool SaveSystem::SaveDataToDisk() {
  if (!SaveData) {
    vd::Log::Warning("SaveSystem: no record to save");
    return false;
  }
  // A file that is not a record must not replace the backup: it is kept aside instead.
  std::filesystem::path current = FileManager::PathOf(_saveFilename);
  std::error_code ec;
  if (!current.empty() && std::filesystem::exists(current, ec)) {
    auto text = vd::ReadWholeFile(current);
    game::SaveData ignored;
    std::string error;
    if (!text || !game::SaveData::FromText(*text, ignored, error)) {
      auto aside = vd::KeepAside(current);
      vd::Log::Warning("SaveSystem: {} is not a record ({}); kept as '{}'", _saveFilename, error,
                       aside ? aside->string() : std::string("?"));
    }
  }
  // Moving before writing means that a failed write still leaves the previous progress under the
  // backup name, where a load looks next.
  FileManager::MoveFile(_saveFilename, _backupSaveFilename);
  if (!FileManager::WriteToFile(_saveFilename, SaveData->ToText())) return false;
  vd::Log::Info("Save successful");
  return true;
}

void SaveSystem::WriteEmptySaveFile() { FileManager::WriteToFile(_saveFilename, ""); }

// The backup and the record in memory stay, so a later load can still restore from the backup.
void SaveSystem::DeleteFile() {
  FileManager::DeleteFile(_saveFilename);
  vd::Log::Info("Clear data successful");
}

}  // namespace game
