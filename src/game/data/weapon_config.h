// WeaponConfig: every weapon record, split at its first frame into VIP and normal weapons,
// with the queries of the shop, the rewards and the weapon offer before a duel. At its first
// frame the default weapons join the owned list. Only normal weapons are ever offered as
// random locked or random playable weapons.
#pragma once

#include "game/core/singleton.h"
#include "game/data/weapon_info.h"

#include <optional>
#include <vector>

namespace game {

class WeaponConfig : public Singleton<WeaponConfig> {
  VD_TYPE(WeaponConfig, Singleton<WeaponConfig>)
 public:
  // Weighted attempts of GetRandomToPlay before it picks directly among the acceptable ones.
  static constexpr int kMaxPlayAttempts = 1000;

  const std::vector<vd::Ref<WeaponInfoSO>>& WeaponInfoSOs() const { return _weaponInfoSOs; }
  int GetLenght() const { return static_cast<int>(_weaponInfoSOs.size()); }
  const std::vector<vd::Ref<WeaponInfoSO>>& Vips() const { return _lstVips; }
  const std::vector<vd::Ref<WeaponInfoSO>>& Normals() const { return _lstNormals; }

  // The first record of the type, or none.
  WeaponInfoSO* Get(TypeWeapon type) const;
  // A normal weapon that is not owned, scanning from a random start and wrapping once; or none.
  WeaponInfoSO* GetRandomLockNormal() const;
  // `count` records (VIP ones included) drawn from a bag that outlives the call.
  std::vector<vd::Ref<WeaponInfoSO>> GetList(int count);
  // Uniform over all, over the normal and over the VIP weapons; none (with a warning) when
  // the list is empty.
  WeaponInfoSO* GetRandom() const;
  WeaponInfoSO* GetRandomNormal() const;
  WeaponInfoSO* GetRandomVIP() const;
  // A normal weapon weighted by tier: Green and Blue ones, owned or not, and owned Purple and
  // Yellow ones; never Orange. With `other`, that weapon is avoided unless it is the only one
  // that can be offered. None (with a warning) when no normal weapon can be offered.
  WeaponInfoSO* GetRandomToPlay(std::optional<TypeWeapon> other = std::nullopt) const;
  void UnlockAll();

  static void Describe(vd::TypeBuilder<WeaponConfig>& t);

 protected:
  void OnFirstFrame() override;

 private:
  std::vector<vd::Ref<WeaponInfoSO>> _weaponInfoSOs;
  std::vector<vd::Ref<WeaponInfoSO>> _lst;
  std::vector<vd::Ref<WeaponInfoSO>> _lstVips;
  std::vector<vd::Ref<WeaponInfoSO>> _lstNormals;
};

}  // namespace game
