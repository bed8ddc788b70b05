// SaveData: the player's whole progress, stored as one record. Its JSON form is one object
// with the fields in declared order, enumerations and list entries as their integer values.
#pragma once

#include "game/data/types.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace game {

// Preference entries by key, as whole numbers or texts.
using PrefEntries = std::map<std::string, std::variant<int, std::string>, std::less<>>;

struct SaveData {
  int32_t Level = 0;
  int32_t Wave = 0;
  int64_t Coin = 0;
  bool IsHapic = true;
  bool IsSound = true;
  bool IsMusic = true;
  TypeSkin SkinSelected = TypeSkin::Blue;
  TypeWeapon WeaponSelected = TypeWeapon::Sword;
  std::vector<TypeSkin> DataSkins;
  std::vector<TypeWeapon> DataWeapons;
  // Optional fields, absent from older records (and written only when set): they read as
  // their defaults without a note.
  // The coins a won wave or level is owed at the plain rate until its screen's choice pays
  // them; saved with the win's advance, so that a stop between the two loses nothing.
  int64_t CoinOwed = 0;
  // Preference entries saved with the record until the preferences file holds them too: a
  // claim's mark or a ration's count that must not part from the reward it went with.
  PrefEntries PendingPrefs;

  nlohmann::ordered_json ToJson() const;
  std::string ToText() const { return ToJson().dump(); }

  // What a read found besides the values: keys that were missing, and fields (or list
  // entries) whose value was of the wrong kind or did not fit and gave way to the default.
  // One line each, naming the field. Only the keys that every record has held since the first
  // one count as missing (kAlwaysWritten in save_data.cpp); a field added later is optional,
  // and an older record that lacks it loses nothing.
  struct ReadNotes {
    std::vector<std::string> missing;
    std::vector<std::string> repaired;
    // A value of the stored record was lost to a default.
    bool LostValues() const { return !missing.empty() || !repaired.empty(); }
  };

  // False (with `error`) only when the value is not a JSON object. Each field is read on its
  // own: a missing one, or one of the wrong kind, takes the value of a new record (a list
  // drops only its bad entries) and is noted; every good field is kept. Values are taken as
  // they are otherwise; RepairSaveData checks their ranges.
  static bool FromJson(const nlohmann::json& j, SaveData& out, std::string& error, ReadNotes* notes = nullptr);
  static bool FromText(std::string_view text, SaveData& out, std::string& error, ReadNotes* notes = nullptr);

  bool operator==(const SaveData&) const = default;
};

// A new record as on a first start: defaults, skin Blue, and the last default weapon of the
// weapon catalog (Sword without a catalog or a default).
SaveData MakeFirstStartSaveData();

// Logs the notes of a read as warnings, each prefixed with `source`.
void LogReadNotes(const SaveData::ReadNotes& notes, std::string_view source);

// The highest level a record holds: a stored level past it is brought down to it, so that the
// level shown (Level + 1) and the level arithmetic stay far inside 32 bits.
constexpr int32_t kMaxLevel = 999'999;

// Brings a loaded record into range, with a warning per repair naming `source`: level and
// coins below 0, a level past kMaxLevel, a wave outside the current level's waves, unknown
// skins and weapons, owned lists with unknown or repeated entries, a selected skin or weapon
// that is not owned. Checks that need a catalog are made when the catalog is loaded. True when
// something was repaired.
bool RepairSaveData(SaveData& data, std::string_view source);

}  // namespace game
