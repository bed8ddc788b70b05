#include "game/data/save_data.h"

#include "engine/core/log.h"
#include "engine/serial/codec.h"
#include "game/data/level_config.h"
#include "game/data/level_info.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"

#include <algorithm>
#include <limits>

namespace game {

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
  return j;
}

namespace {

struct Reader {
  const nlohmann::json& j;
  std::string& error;
  std::vector<std::string>* missing;

  const nlohmann::json* Member(const char* name) {
    auto it = j.find(name);
    if (it == j.end()) {
      if (missing) missing->push_back(name);
      return nullptr;
    }
    return &*it;
  }

  bool Fail(const char* name, const char* expected) {
    error = std::string("field '") + name + "' is not " + expected;
    return false;
  }

  // Whole numbers that fit 64 bits; 32-bit fields are clamped later by the repair.
  bool Int64(const char* name, int64_t& out) {
    const nlohmann::json* v = Member(name);
    if (!v) return true;
    if (v->is_number_integer() && !(v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(
                                                                   std::numeric_limits<int64_t>::max()))) {
      out = v->get<int64_t>();
      return true;
    }
    return Fail(name, "a whole number");
  }

  bool Int32(const char* name, int32_t& out) {
    int64_t v = out;
    if (!Int64(name, v)) return false;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
      vd::Log::Warning("Progress record: '{}' = {} is outside 32 bits; clamped", name, v);
      v = std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    }
    out = static_cast<int32_t>(v);
    return true;
  }

  bool Bool(const char* name, bool& out) {
    const nlohmann::json* v = Member(name);
    if (!v) return true;
    if (!v->is_boolean()) return Fail(name, "true or false");
    out = v->get<bool>();
    return true;
  }

  // Enumeration values are read as stored; unknown ones are repaired afterwards.
  template <class E>
  bool Enum(const char* name, E& out) {
    const nlohmann::json* v = Member(name);
    if (!v) return true;
    if (!v->is_number_integer() || v->get<int64_t>() < std::numeric_limits<int>::min() ||
        v->get<int64_t>() > std::numeric_limits<int>::max()) {
      return Fail(name, "an enumeration value");
    }
    out = static_cast<E>(v->get<int>());
    return true;
  }

  template <class E>
  bool EnumList(const char* name, std::vector<E>& out) {
    const nlohmann::json* v = Member(name);
    if (!v) return true;
    if (!v->is_array()) return Fail(name, "a list");
    std::vector<E> list;
    for (auto& e : *v) {
      if (!e.is_number_integer() || e.get<int64_t>() < std::numeric_limits<int>::min() ||
          e.get<int64_t>() > std::numeric_limits<int>::max()) {
        return Fail(name, "a list of enumeration values");
      }
      list.push_back(static_cast<E>(e.get<int>()));
    }
    out = std::move(list);
    return true;
  }
};

}  // namespace

bool SaveData::FromJson(const nlohmann::json& j, SaveData& out, std::string& error,
                        std::vector<std::string>* missing) {
  if (!j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  SaveData d;
  Reader r{j, error, missing};
  bool ok = r.Int32("Level", d.Level) && r.Int32("Wave", d.Wave) && r.Int64("Coin", d.Coin) &&
            r.Bool("IsHapic", d.IsHapic) && r.Bool("IsSound", d.IsSound) && r.Bool("IsMusic", d.IsMusic) &&
            r.Enum("SkinSelected", d.SkinSelected) && r.Enum("WeaponSelected", d.WeaponSelected) &&
            r.EnumList("DataSkins", d.DataSkins) && r.EnumList("DataWeapons", d.DataWeapons);
  if (!ok) return false;
  out = std::move(d);
  return true;
}

bool SaveData::FromText(std::string_view text, SaveData& out, std::string& error, std::vector<std::string>* missing) {
  if (text.empty()) {
    error = "empty";
    return false;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    error = std::string("does not parse: ") + e.what();
    return false;
  }
  return FromJson(j, out, error, missing);
}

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

bool RepairSaveData(SaveData& d, std::string_view source) {
  bool repaired = false;
  const SaveData fresh = MakeFirstStartSaveData();
  if (d.Level < 0) {
    vd::Log::Warning("{}: 'Level' = {} is below 0; set to 0", source, d.Level);
    d.Level = 0;
    repaired = true;
  }
  if (d.Coin < 0) {
    vd::Log::Warning("{}: 'Coin' = {} is below 0; set to 0", source, d.Coin);
    d.Coin = 0;
    repaired = true;
  }
  if (!vd::EnumIsDefined<TypeSkin>(static_cast<int>(d.SkinSelected))) {
    vd::Log::Warning("{}: 'SkinSelected' = {} is not a skin; set to {}", source, static_cast<int>(d.SkinSelected),
                     vd::EnumName(fresh.SkinSelected));
    d.SkinSelected = fresh.SkinSelected;
    repaired = true;
  }
  if (!vd::EnumIsDefined<TypeWeapon>(static_cast<int>(d.WeaponSelected))) {
    vd::Log::Warning("{}: 'WeaponSelected' = {} is not a weapon; set to {}", source,
                     static_cast<int>(d.WeaponSelected), vd::EnumName(fresh.WeaponSelected));
    d.WeaponSelected = fresh.WeaponSelected;
    repaired = true;
  }
  repaired = RepairList(d.DataSkins, source, "DataSkins") || repaired;
  repaired = RepairList(d.DataWeapons, source, "DataWeapons") || repaired;

  // Waves belong to the current level: none past its last one, and 0 on a bonus level.
  int waves = -1;
  if (LevelConfig* levels = LevelConfig::I(); levels && !levels->LevelInfoSOs().empty()) {
    LevelInfoSO* level = levels->Get(d.Level);
    if (auto* normal = dynamic_cast<LevelInfoNormalSO*>(level)) {
      waves = static_cast<int>(normal->WaveInfoSOs.size());
    } else if (dynamic_cast<LevelInfoBonusSO*>(level)) {
      waves = 0;
    }
  }
  if (d.Wave < 0 || (waves >= 0 && d.Wave >= std::max(waves, 1))) {
    int to = std::clamp(d.Wave, 0, std::max(waves - 1, 0));
    vd::Log::Warning("{}: 'Wave' = {} is outside level {}'s waves; set to {}", source, d.Wave, d.Level, to);
    d.Wave = to;
    repaired = true;
  }

  // The selected items must be owned; otherwise the first-start choice is taken.
  if (SkinConfig* skins = SkinConfig::I()) {
    SkinInfoSO* s = skins->Get(d.SkinSelected);
    bool owned = s ? (s->IsDefault || std::find(d.DataSkins.begin(), d.DataSkins.end(), d.SkinSelected) !=
                                           d.DataSkins.end())
                   : false;
    if (!owned && d.SkinSelected != fresh.SkinSelected) {
      vd::Log::Warning("{}: the selected skin {} is not owned; set to {}", source, vd::EnumName(d.SkinSelected),
                       vd::EnumName(fresh.SkinSelected));
      d.SkinSelected = fresh.SkinSelected;
      repaired = true;
    }
  }
  if (WeaponConfig* weapons = WeaponConfig::I()) {
    WeaponInfoSO* w = weapons->Get(d.WeaponSelected);
    bool owned = w ? (w->IsDefault || std::find(d.DataWeapons.begin(), d.DataWeapons.end(), d.WeaponSelected) !=
                                           d.DataWeapons.end())
                   : false;
    if (!owned && d.WeaponSelected != fresh.WeaponSelected) {
      vd::Log::Warning("{}: the selected weapon {} is not owned; set to {}", source,
                       vd::EnumName(d.WeaponSelected), vd::EnumName(fresh.WeaponSelected));
      d.WeaponSelected = fresh.WeaponSelected;
      repaired = true;
    }
  }
  return repaired;
}

}  // namespace game
