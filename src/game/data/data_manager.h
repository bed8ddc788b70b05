// DataManager: owner of the run's progress record. Loads it at creation (or makes and saves a
// new one on the first start) and writes it whole under "KEY_DATA_101" through the engine's
// save-file store: when the coins or the level change, and on pause, focus loss and quit.
// Every other change waits in memory for the next of these saves.
//
// A reward is granted and saved in the step its grant arrives (GrantCoins, SaveWithPrefs):
// the screens' coin flights only show it. Preference entries that belong with a reward (a
// daily claim's mark, a ration's use) ride in the record until the preferences file holds
// them too, and a start puts back any that a stop kept from it: a stop cannot split the two.
// Coins a won wave or level is owed (CoinOwed) are paid at the next game ready if a stop
// came before its screen's choice (PayOwed).
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/core/singleton.h"
#include "game/data/save_data.h"

#include <cstdint>

namespace game {

class DataManager : public vd::Component, public InstanceSlot<DataManager> {
  VD_TYPE(DataManager, vd::Component)
 public:
  static constexpr const char* KEYDATA = "KEY_DATA_101";
  // The instance, set when it is created (a later copy replaces it).
  static DataManager* I() { return Registered(); }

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
  // Saves the record with `prefs` as one step: the entries are written into the record, the
  // record saved, then the preferences; once those are written the entries leave the record
  // again. False when the record could not be saved (the preferences are then not written).
  bool SaveWithPrefs(const PrefEntries& prefs);
  // Adds `coins` and settles up to `settlesOwed` of what a win owes, saved with `prefs` in one
  // step. Raises no coins-changed event: the caller shows the coins (its flight's end, or
  // EventManager::ChangeCoin at once).
  bool GrantCoins(int64_t coins, int64_t settlesOwed = 0, const PrefEntries& prefs = {});
  // Pays what a win still owes, in one save; the coins paid (0 when nothing was owed).
  // Raises no event either.
  int64_t PayOwed();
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
  // Writes the record's pending preference entries into the preferences; once they are on
  // disk the record lets go of them.
  void FlushPendingPrefs();

  game::SaveData _saveData;
  bool _lastSaveFailed = false;
};

}  // namespace game
