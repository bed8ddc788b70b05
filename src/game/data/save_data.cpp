/*
 * Turns the progress record into JSON and back, and brings a loaded record into range. Reading
 * starts from a first-start record and overwrites it field by field through Reader, so whatever
 * cannot be read keeps its starting value. Reading checks only kinds and sizes; ranges, unknown
 * enumeration values and ownership are left to RepairSaveData, which neither FromJson nor FromText
 * calls. The catalogs are reached through their singletons, and a check whose catalog is absent is
 * skipped.
 */
#include "game/data/save_data.h"

#include "engine/core/log.h"
#include "engine/serial/codec.h"
#include "engine/serial/json_read.h"
#include "game/data/level_config.h"
#include "game/data/level_info.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <type_traits>

namespace game {

// ordered_json keeps insertion order, so the order of these assignments is the order in the stored
// text. The keys must stay equal to the names FromJson reads, or a stored field would be taken as
// missing.
nlohmann::ordered_json SaveData::ToJson() const {
  nlohmann::ordered_json j;
  j["Level"] = Level;
  j["Wave"] = Wave;
  j["Coin"] = Coin;
  j["IsHapic"] = IsHapic;
  j["IsSound"] = IsSound;
  j["IsMusic"] = IsMusic;
  j["SkinSelected"] = static_cast<int>(SkinSelected);
  j["WeaponSelected"] = static_cast<int>(WeaponSelected);
  auto skins = nlohmann::ordered_json::array();
  for (TypeSkin s : DataSkins) skins.push_back(static_cast<int>(s));
  j["DataSkins"] = skins;
  auto weapons = nlohmann::ordered_json::array();
  for (TypeWeapon w : DataWeapons) weapons.push_back(static_cast<int>(w));
  j["DataWeapons"] = weapons;
  if (CoinOwed != 0) j["CoinOwed"] = CoinOwed;
  if (!PendingPrefs.empty()) {
    auto prefs = nlohmann::ordered_json::object();
    for (const auto& [key, value] : PendingPrefs) {
      auto& slot = prefs[key];  // clang 14 cannot capture a structured binding
      // Each alternative is assigned as its own JSON kind, a number or a text, and Reader::Prefs
      // tells them apart by that kind.
      std::visit([&slot](const auto& v) { slot = v; }, value);
    }
    j["PendingPrefs"] = prefs;
  }
  return j;
}

namespace {

template <class T>
std::string ShownDefault(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_enum_v<T>) {
    return vd::EnumName(v);
  } else {
    return std::to_string(v);
  }
}

// The keys that every record this game has ever written holds. A record that lacks one of
// them was damaged; a field added later is optional: an older record lacks it and loses
// nothing (its default is what that record meant).
constexpr const char* kAlwaysWritten[] = {"Level",   "Wave",         "Coin",           "IsHapic",   "IsSound",
                                          "IsMusic", "SkinSelected", "WeaponSelected", "DataSkins", "DataWeapons"};

bool IsAlwaysWritten(std::string_view name) {
  return std::find(std::begin(kAlwaysWritten), std::end(kAlwaysWritten), name) != std::end(kAlwaysWritten);
}

// Reads one field at a time: a field of the wrong kind, or a number that does not fit it,
// keeps the value it had (a new record's) and is noted; nothing stops the other fields from
// being read.
struct Reader {
  const nlohmann::json& j;
  SaveData::ReadNotes& notes;

  // The pointer leads into j and is valid only as long as j is. A key present with the value null
  // is not missing: it goes on to the caller, which judges its kind.
  const nlohmann::json* Member(const char* name) {
    auto it = j.find(name);
    if (it == j.end()) {
      if (IsAlwaysWritten(name)) notes.missing.push_back(name);
      return nullptr;
    }
    return &*it;
  }

  template <class T>
  void Wrong(const char* name, const nlohmann::json& v, const char* expected, const T& fallback) {
    // Callers pass the field itself before changing it, so the default named in the note is the
    // value that stays.
    notes.repaired.push_back(fmt::format("'{}' is {}, not {}; the default {} is used", name, vd::DescribeJson(v),
                                         expected, ShownDefault(fallback)));
  }

  template <class I>
  void Whole(const char* name, I& out, const char* expected) {
    const nlohmann::json* v = Member(name);
    if (!v) return;
    int64_t n = 0;
    // The bounds are those of the field's own type, so the cast below loses nothing. A Level of
    // 3000000000 exceeds the 32-bit maximum 2147483647: the field keeps 0 and a note is added.
    if (vd::ReadWhole(*v, std::numeric_limits<I>::min(), std::numeric_limits<I>::max(), n) == vd::NumberFit::Fits) {
      out = static_cast<I>(n);
    } else {
      Wrong(name, *v, expected, out);
    }
  }

  void Int64(const char* name, int64_t& out) { Whole(name, out, "a whole number of 64 bits"); }
  void Int32(const char* name, int32_t& out) { Whole(name, out, "a whole number of 32 bits"); }

  void Bool(const char* name, bool& out) {
    const nlohmann::json* v = Member(name);
    if (!v) return;
    if (v->is_boolean()) {
      out = v->get<bool>();
    } else {
      Wrong(name, *v, "true or false", out);
    }
  }

  static bool ReadEnumValue(const nlohmann::json& v, int& out) {
    int64_t n = 0;
    if (vd::ReadWhole(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n) != vd::NumberFit::Fits) {
      return false;
    }
    out = static_cast<int>(n);
    return true;
  }

  // Enumeration values are read as stored; unknown ones are repaired afterwards.
  template <class E>
  void Enum(const char* name, E& out) {
    const nlohmann::json* v = Member(name);
    if (!v) return;
    int n = 0;
    if (ReadEnumValue(*v, n)) {
      out = static_cast<E>(n);
    } else {
      Wrong(name, *v, "an enumeration value", out);
    }
  }

  template <class E>
  void EnumList(const char* name, std::vector<E>& out) {
    const nlohmann::json* v = Member(name);
    if (!v) return;
    if (!v->is_array()) {
      notes.repaired.push_back(
          fmt::format("'{}' is {}, not a list; the default (empty) is used", name, vd::DescribeJson(*v)));
      return;
    }
    // Good entries gather in their stored order and replace the field as a whole. From [0, "x", 1]
    // the list gets 0 and 1, and the note names entry 1, counted from 0.
    std::vector<E> list;
    for (size_t i = 0; i < v->size(); ++i) {
      const nlohmann::json& e = (*v)[i];
      int n = 0;
      if (ReadEnumValue(e, n)) {
        list.push_back(static_cast<E>(n));
      } else {
        notes.repaired.push_back(
            fmt::format("'{}' entry {} is {}, not an enumeration value; dropped", name, i, vd::DescribeJson(e)));
      }
    }
    out = std::move(list);
  }

  // An object of preference entries, each a whole number (32 bits) or a text; an entry of
  // another kind is dropped with a note.
  void Prefs(const char* name, PrefEntries& out) {
    const nlohmann::json* v = Member(name);
    if (!v) return;
    if (!v->is_object()) {
      notes.repaired.push_back(
          fmt::format("'{}' is {}, not an object; the default (none) is used", name, vd::DescribeJson(*v)));
      return;
    }
    PrefEntries entries;
    for (auto it = v->begin(); it != v->end(); ++it) {
      const nlohmann::json& e = it.value();
      int n = 0;
      // A text is taken as it is, even one made of digits: "7" stays a text, while 7 becomes an
      // int.
      if (e.is_string()) {
        entries[it.key()] = e.get<std::string>();
      } else if (ReadEnumValue(e, n)) {
        entries[it.key()] = n;
      } else {
        notes.repaired.push_back(fmt::format("'{}' entry '{}' is {}, not a whole number or a text; dropped", name,
                                             it.key(), vd::DescribeJson(e)));
      }
    }
    out = std::move(entries);
  }
};

}  // namespace

bool SaveData::FromJson(const nlohmann::json& j, SaveData& out, std::string& error, ReadNotes* notes) {
  if (!j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // Reader holds a reference and so needs a target even when the caller wants no notes; these are
  // then dropped. A caller's own notes are added to, not cleared first.
  ReadNotes local;
  SaveData d = MakeFirstStartSaveData();
  Reader r{j, notes ? *notes : local};
  r.Int32("Level", d.Level);
  r.Int32("Wave", d.Wave);
  r.Int64("Coin", d.Coin);
  r.Bool("IsHapic", d.IsHapic);
  r.Bool("IsSound", d.IsSound);
  r.Bool("IsMusic", d.IsMusic);
  r.Enum("SkinSelected", d.SkinSelected);
  r.Enum("WeaponSelected", d.WeaponSelected);
  r.EnumList("DataSkins", d.DataSkins);
  r.EnumList("DataWeapons", d.DataWeapons);
  // Optional: not among the keys every record holds.
  r.Int64("CoinOwed", d.CoinOwed);
  r.Prefs("PendingPrefs", d.PendingPrefs);
  // Assigned only here, so a failed read leaves the caller's record as it was.
  out = std::move(d);
  return true;
}

bool SaveData::FromText(std::string_view text, SaveData& out, std::string& error, ReadNotes* notes) {
  if (text.empty()) {
    error = "empty";
    return false;
  }
  vd::JsonRead read = vd::ReadJson(text);
  if (!read.ok()) {
    error = "does not parse: " + read.error;
    return false;
  }
  return FromJson(read.value, out, error, notes);
}

void LogReadNotes(const SaveData::ReadNotes& notes, std::string_view source) {
  if (!notes.missing.empty()) {
    std::string list;
    for (auto& m : notes.missing) list += (list.empty() ? "" : ", ") + m;
    vd::Log::Warning("{}: the record lacks {}; defaults used", source, list);
  }
  for (auto& line : notes.repaired) vd::Log::Warning("{}: {}", source, line);
}

// The owned lists stay empty. Default items need no entry there to count as owned in
// RepairSaveData, and SkinConfig::OnFirstFrame adds the default skins to the list.
SaveData MakeFirstStartSaveData() {
  SaveData d;
  d.SkinSelected = TypeSkin::Blue;
  if (WeaponConfig* weapons = WeaponConfig::I()) {
    // The last default of the catalog wins.
    for (int i = 0; i < weapons->GetLenght(); ++i) {
      WeaponInfoSO* w = weapons->WeaponInfoSOs()[static_cast<size_t>(i)].Get();
      if (w && w->IsDefault) d.WeaponSelected = w->TypeWeapon;
    }
  }
  return d;
}

namespace {

// Keeps the first of equal entries and the stored order: A, B, A becomes A, B. The unknown-value
// test comes first, so EnumName is asked only for defined values.
template <class E>
bool RepairList(std::vector<E>& list, std::string_view source, const char* field) {
  bool repaired = false;
  std::vector<E> kept;
  for (E e : list) {
    if (!vd::EnumIsDefined<E>(static_cast<int>(e))) {
      vd::Log::Warning("{}: '{}' holds the unknown value {}; dropped", source, field, static_cast<int>(e));
      repaired = true;
    } else if (std::find(kept.begin(), kept.end(), e) != kept.end()) {
      vd::Log::Warning("{}: '{}' holds {} twice; the repeat is dropped", source, field, vd::EnumName(e));
      repaired = true;
    } else {
      kept.push_back(e);
    }
  }
  list = std::move(kept);
  return repaired;
}

}  // namespace

// The order of the checks matters. Level is settled before the wave check looks up its record, and
// the enumeration values and owned lists are settled before ownership is judged from them.
bool RepairSaveData(SaveData& d, std::string_view source) {
  bool repaired = false;
  const SaveData fresh = MakeFirstStartSaveData();
  if (d.Level < 0) {
    vd::Log::Warning("{}: 'Level' = {} is below 0; set to 0", source, d.Level);
    d.Level = 0;
    repaired = true;
  } else if (d.Level > kMaxLevel) {
    vd::Log::Warning("{}: 'Level' = {} is past the last level {}; set to it", source, d.Level, kMaxLevel);
    d.Level = kMaxLevel;
    repaired = true;
  }
  if (d.Coin < 0) {
    vd::Log::Warning("{}: 'Coin' = {} is below 0; set to 0", source, d.Coin);
    d.Coin = 0;
    repaired = true;
  }
  if (d.CoinOwed < 0) {
    vd::Log::Warning("{}: 'CoinOwed' = {} is below 0; set to 0", source, d.CoinOwed);
    d.CoinOwed = 0;
    repaired = true;
  }
  if (!vd::EnumIsDefined<TypeSkin>(static_cast<int>(d.SkinSelected))) {
    vd::Log::Warning("{}: 'SkinSelected' = {} is not a skin; set to {}", source, static_cast<int>(d.SkinSelected),
                     vd::EnumName(fresh.SkinSelected));
    d.SkinSelected = fresh.SkinSelected;
    repaired = true;
  }
  if (!vd::EnumIsDefined<TypeWeapon>(static_cast<int>(d.WeaponSelected))) {
    vd::Log::Warning("{}: 'WeaponSelected' = {} is not a weapon; set to {}", source, static_cast<int>(d.WeaponSelected),
                     vd::EnumName(fresh.WeaponSelected));
    d.WeaponSelected = fresh.WeaponSelected;
    repaired = true;
  }
  // RepairList stands left of || so that it runs even when something was already repaired; the
  // other way round, short-circuiting would leave the list unchecked.
  repaired = RepairList(d.DataSkins, source, "DataSkins") || repaired;
  repaired = RepairList(d.DataWeapons, source, "DataWeapons") || repaired;

  // Waves belong to the current level: none past its last one, and 0 on a bonus level.
  int waves = -1;
  // waves stays -1 when the count is unknown, and then only a negative wave is repaired. Testing
  // for an empty play list here also avoids the error that LevelConfig::Get logs for one.
  if (LevelConfig* levels = LevelConfig::I(); levels && !levels->LevelInfoSOs().empty()) {
    // Get wraps past the end, so a high level is checked against the record it repeats: with 20
    // entries, level 33 uses entry 10 + (33 - 10) % 10 = 13.
    LevelInfoSO* level = levels->Get(d.Level);
    if (auto* normal = dynamic_cast<LevelInfoNormalSO*>(level)) {
      waves = static_cast<int>(normal->WaveInfoSOs.size());
    } else if (dynamic_cast<LevelInfoBonusSO*>(level)) {
      waves = 0;
    }
  }
  // max(waves, 1) lets wave 0 pass on a bonus level or a normal level without waves. With 3 waves,
  // wave 3 is out of range and becomes 2; with 0 waves, wave 2 becomes 0; with an unknown count,
  // wave -4 becomes 0.
  if (d.Wave < 0 || (waves >= 0 && d.Wave >= std::max(waves, 1))) {
    int to = std::clamp(d.Wave, 0, std::max(waves - 1, 0));
    vd::Log::Warning("{}: 'Wave' = {} is outside level {}'s waves; set to {}", source, d.Wave, d.Level, to);
    d.Wave = to;
    repaired = true;
  }

  // The selected items must be owned; otherwise the first-start choice is taken.
  if (SkinConfig* skins = SkinConfig::I()) {
    SkinInfoSO* s = skins->Get(d.SkinSelected);
    bool owned =
        s ? (s->IsDefault || std::find(d.DataSkins.begin(), d.DataSkins.end(), d.SkinSelected) != d.DataSkins.end())
          : false;
    // A selection that already is the first-start choice stays even if it is not owned: replacing
    // it with itself would change nothing and still report a repair on every load.
    if (!owned && d.SkinSelected != fresh.SkinSelected) {
      vd::Log::Warning("{}: the selected skin {} is not owned; set to {}", source, vd::EnumName(d.SkinSelected),
                       vd::EnumName(fresh.SkinSelected));
      d.SkinSelected = fresh.SkinSelected;
      repaired = true;
    }
  }
  // The same rule as for skins; the fallback here is the catalog's last default weapon, or Sword
  // when the catalog marks none.
  if (WeaponConfig* weapons = WeaponConfig::I()) {
    WeaponInfoSO* w = weapons->Get(d.WeaponSelected);
    bool owned = w ? (w->IsDefault ||
                      std::find(d.DataWeapons.begin(), d.DataWeapons.end(), d.WeaponSelected) != d.DataWeapons.end())
                   : false;
    if (!owned && d.WeaponSelected != fresh.WeaponSelected) {
      vd::Log::Warning("{}: the selected weapon {} is not owned; set to {}", source, vd::EnumName(d.WeaponSelected),
                       vd::EnumName(fresh.WeaponSelected));
      d.WeaponSelected = fresh.WeaponSelected;
      repaired = true;
    }
  }
  return repaired;
}

}  // namespace game
