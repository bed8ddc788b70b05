/*
 * Sorts the weapon records into VIP and normal lists at the first frame and answers lookups and
 * random picks from them. Get, GetList and GetRandom read the full catalog, while the normal and
 * VIP picks find nothing until that split has run. GetRandomToPlay first works out which weapons
 * can be accepted at all, then makes repeated weighted attempts, and falls back to a single
 * weighted draw. Ownership comes from the records themselves, which look it up in the save data.
 */
#include "game/data/weapon_config.h"

#include "game/data/data_manager.h"
#include "game/data/random_pick.h"

#include <algorithm>

namespace game {

void WeaponConfig::Describe(vd::TypeBuilder<WeaponConfig>& t) {
  t.Field("_weaponInfoSOs", &WeaponConfig::_weaponInfoSOs);
  t.Method("UnlockAll", &WeaponConfig::UnlockAll);
}
VD_REGISTER(WeaponConfig)

void WeaponConfig::OnFirstFrame() {
  // Points into the save data itself, so the additions below land there. Without a data manager
  // the records are still split into the two lists.
  std::vector<TypeWeapon>* owned = DataManager::I() ? &DataManager::I()->SaveData().DataWeapons : nullptr;
  if (!owned) vd::Log::Warning("WeaponConfig: no data manager; the default weapons are not added to the owned list");
  for (auto& ref : _weaponInfoSOs) {
    WeaponInfoSO* w = ref.Get();
    if (!w) continue;
    (w->IsVip ? _lstVips : _lstNormals).push_back(ref);
    // The search keeps a default weapon from being added again when the save data already lists
    // it.
    if (owned && w->IsDefault && std::find(owned->begin(), owned->end(), w->TypeWeapon) == owned->end()) {
      owned->push_back(w->TypeWeapon);
    }
  }
}

WeaponInfoSO* WeaponConfig::Get(TypeWeapon type) const {
  for (auto& ref : _weaponInfoSOs) {
    if (ref && ref->TypeWeapon == type) return ref.Get();
  }
  return nullptr;
}

WeaponInfoSO* WeaponConfig::GetRandomLockNormal() const { return detail::RandomLocked(_lstNormals); }

std::vector<vd::Ref<WeaponInfoSO>> WeaponConfig::GetList(int count) {
  return detail::DrawFromBag(_lst, _weaponInfoSOs, count, "WeaponConfig");
}

namespace {
WeaponInfoSO* PickUniform(const std::vector<vd::Ref<WeaponInfoSO>>& list, const char* what) {
  if (list.empty()) {
    vd::Log::Warning("WeaponConfig: no {} weapon to pick", what);
    return nullptr;
  }
  // Relies on Range leaving out its upper bound: with 3 records it gives 0, 1 or 2. The empty list
  // must be turned away first, as it has no valid index.
  return list[static_cast<size_t>(vd::Random::Range(0, static_cast<int>(list.size())))].Get();
}

// Chance in percent that an attempt accepts the weapon; 0 where it never can.
int AcceptChance(const WeaponInfoSO& w) {
  switch (w.TypeWeaponTier) {
    case TypeWeaponTier::Green:
      return 40;
    case TypeWeaponTier::Blue:
      return 20;
    case TypeWeaponTier::Purple:
    case TypeWeaponTier::Yellow:
      return w.IsUnlocked() ? 40 : 0;
    default:
      return 0;
  }
}
}  // namespace

WeaponInfoSO* WeaponConfig::GetRandom() const { return PickUniform(_weaponInfoSOs, "catalog"); }
WeaponInfoSO* WeaponConfig::GetRandomNormal() const { return PickUniform(_lstNormals, "normal"); }
WeaponInfoSO* WeaponConfig::GetRandomVIP() const { return PickUniform(_lstVips, "VIP"); }

WeaponInfoSO* WeaponConfig::GetRandomToPlay(std::optional<TypeWeapon> other) const {
  // Which weapons an attempt can accept; with none the attempts would never end.
  std::vector<WeaponInfoSO*> acceptable;
  // Noted apart from the list because it decides the retry without `other`. That second call puts
  // this weapon into `acceptable`, so it cannot call itself again.
  bool otherAcceptable = false;
  for (auto& ref : _lstNormals) {
    WeaponInfoSO* w = ref.Get();
    if (!w || AcceptChance(*w) == 0) continue;
    if (other && w->TypeWeapon == *other) {
      otherAcceptable = true;
    } else {
      acceptable.push_back(w);
    }
  }
  // The only weapon to offer is the one to avoid: it may repeat.
  if (acceptable.empty() && otherAcceptable) return GetRandomToPlay();
  if (acceptable.empty()) {
    vd::Log::Warning(
        "WeaponConfig: no normal weapon can be offered to play (none is Green or Blue, "
        "or an owned Purple or Yellow)");
    return nullptr;
  }

  // A draw of the avoided weapon or a failed roll uses up an attempt. With one Green and one Blue
  // weapon, an attempt returns the Green one with 1/2 * 40% = 20% and the Blue one with 10%, so
  // Green comes up twice as often.
  for (int attempt = 0; attempt < kMaxPlayAttempts; ++attempt) {
    WeaponInfoSO* w = GetRandomNormal();
    if (!w || (other && w->TypeWeapon == *other)) continue;
    // These chances must stay equal to those of AcceptChance, which decides what counts as
    // acceptable and weights the last draw.
    switch (w->TypeWeaponTier) {
      case TypeWeaponTier::Green:
        if (vd::Random::Range(0, 100) < 40) return w;
        break;
      case TypeWeaponTier::Blue:
        if (vd::Random::Range(0, 100) < 20) return w;
        break;
      case TypeWeaponTier::Purple:
      case TypeWeaponTier::Yellow:
        if (w->IsUnlocked() && vd::Random::Range(0, 100) < 40) return w;
        break;
      default:
        break;
    }
  }
  // Very unlikely with real content: one draw weighted by the same chances.
  int total = 0;
  // Every entry has a chance above 0, so the total is positive. With a Green and then a Blue
  // weapon it is 60: r = 45 becomes 5 after Green and -15 after Blue, which picks Blue, while 0 to
  // 39 picks Green.
  for (WeaponInfoSO* w : acceptable) total += AcceptChance(*w);
  int r = vd::Random::Range(0, total);
  for (WeaponInfoSO* w : acceptable) {
    r -= AcceptChance(*w);
    if (r < 0) return w;
  }
  // r starts below the total, so the loop has returned by now; this only gives the function an
  // end.
  return acceptable.back();
}

void WeaponConfig::UnlockAll() {
  for (auto& ref : _weaponInfoSOs) {
    if (ref) ref->Unlock();
  }
}

}  // namespace game
