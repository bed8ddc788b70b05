// SaveData: the player's whole progress, stored as one record. Its JSON form is one object
// with the fields in declared order, enumerations and list entries as their integer values.
#pragma once

#include "game/data/types.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace game {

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

  nlohmann::ordered_json ToJson() const;
  std::string ToText() const { return ToJson().dump(); }

  // False (with `error` naming the field) when the value is not a record of this form: not an
  // object, or a field of the wrong kind. Missing fields keep their defaults and are listed in
  // `missing`. Values are taken as they are; RepairSaveData checks their ranges.
  static bool FromJson(const nlohmann::json& j, SaveData& out, std::string& error,
                       std::vector<std::string>* missing = nullptr);
  static bool FromText(std::string_view text, SaveData& out, std::string& error,
                       std::vector<std::string>* missing = nullptr);

  bool operator==(const SaveData&) const = default;
};

// A new record as on a first start: defaults, skin Blue, and the last default weapon of the
// weapon catalog (Sword without a catalog or a default).
SaveData MakeFirstStartSaveData();

// Brings a loaded record into range, with a warning per repair naming `source`: level and
// coins below 0, a wave outside the current level's waves, unknown skins and weapons, owned
// lists with unknown or repeated entries, a selected skin or weapon that is not owned. Checks
// that need a catalog are made when the catalog is loaded. True when something was repaired.
bool RepairSaveData(SaveData& data, std::string_view source);

}  // namespace game
