// SaveSystem: a second way of keeping the progress record, as a JSON file in the data folder
// with the previous file kept as a backup. Nothing in the game's flow uses it. Saves never
// lose a good copy: only a readable record is moved to the backup name, and the new file is
// written atomically; a load that finds the file missing, empty or invalid tries the backup.
#pragma once

#include "engine/asset/asset.h"
#include "engine/object/type_builder.h"
#include "game/data/save_data.h"

#include <optional>
#include <string>

namespace game {

class SaveSystem : public vd::DataAsset {
  VD_TYPE(SaveSystem, vd::DataAsset)
 public:
  std::optional<game::SaveData> SaveData;

  // A first-start record in memory (not written).
  void InitData();
  bool IsExists() const;
  // False, with SaveData unchanged, when neither the file nor its backup holds a record.
  bool LoadSaveDataFromDisk();
  // False when there is no record to save or the file could not be written.
  bool SaveDataToDisk();
  void WriteEmptySaveFile();
  void DeleteFile();

  const std::string& SaveFilename() const { return _saveFilename; }
  const std::string& BackupSaveFilename() const { return _backupSaveFilename; }

  static void Describe(vd::TypeBuilder<SaveSystem>& t);

 private:
  // The record in a file, or nothing (the reason in `error`) when it cannot be read as one.
  std::optional<game::SaveData> ReadRecord(const std::string& fileName, std::string& error) const;

  std::string _saveFilename = "save.mygame";
  std::string _backupSaveFilename = "save.mygame.bak";
};

}  // namespace game
