// DataManager: owner of the run's progress record. Loads it at creation (or makes and saves a
// new one on the first start) and writes it whole under "KEY_DATA_101" through the engine's
// save-file store: when the coins or the level change, and on pause, focus loss and quit.
// Every other change waits in memory for the next of these saves.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/data/save_data.h"

#include <cstdint>

namespace game {

class DataManager : public vd::Component {
  VD_TYPE(DataManager, vd::Component)
 public:
  static constexpr const char* KEYDATA = "KEY_DATA_101";
  // The instance, set when it is created.
  static inline vd::Ref<DataManager> I;

  game::SaveData& SaveData() { return _saveData; }
  const game::SaveData& SaveData() const { return _saveData; }
  void SaveData(const game::SaveData& record) { _saveData = record; }

  int64_t COIN() const { return _saveData.Coin; }
  // Saves, then raises the coins-changed event: its handlers see the stored total.
  void COIN(int64_t value);
  int LEVEL() const { return _saveData.Level; }
  void LEVEL(int value);

  // False when the store could not write the record (it has logged why, and the previous copy
  // stays); the save-failed event tells the player, and the next save tries again.
  bool Save();
  bool LastSaveFailed() const { return _lastSaveFailed; }
  // Removes the stored record; the one in memory stays and the next save writes it back.
  void DeleteData();
  // Loads or creates the record; called once, at creation.
  void Init();

 protected:
  void OnCreate() override;
  void OnAppPause(bool paused) override;
  void OnAppFocus(bool focused) override;
  void OnAppQuit() override;

 private:
  // Loads the stored record; false when there is none that can be read.
  bool LoadStored();

  game::SaveData _saveData;
  bool _lastSaveFailed = false;
};

}  // namespace game
