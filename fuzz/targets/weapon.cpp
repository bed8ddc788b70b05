// A weapon record (assets/weapons/*.json) in place of the first weapon: loaded, then in a
// weapon catalog with two others, looked up, offered and unlocked as the game does.
#include "content_record.h"

#include "game/data/data_manager.h"
#include "game/data/weapon_config.h"
#include "game/data/weapon_info.h"

namespace {
constexpr const char* kPath = "assets/weapons/Sword.json";
}

VD_FUZZ_TARGET(weapon) {
  fuzz::ScratchEngine scratch("weapon");
  auto* weapon = fuzz::LoadRecord<game::WeaponInfoSO>(scratch, kPath, data, size);
  if (!weapon) return;
  if (!fuzz::LoadCatalog(scratch, kPath, R"(
      {"id": "WeaponConfig", "components": [{"type": "WeaponConfig",
        "_weaponInfoSOs": ["assets/weapons/Sword.json", "assets/weapons/Axe.json", "assets/weapons/Mace_Pair.json"]}]},
      {"id": "DataManager", "components": [{"type": "DataManager"}]})")) {
    return;
  }
  game::WeaponConfig* weapons = game::WeaponConfig::I();
  fuzz::Check(weapons && weapons->GetLenght() == 3, "the catalog lost a weapon");
  vd::LogCapture log;
  fuzz::Check(weapons->Get(weapon->TypeWeapon) != nullptr, "the record's weapon is not found");
  weapons->GetRandomLockNormal();
  weapons->GetList(3);
  weapons->GetRandomToPlay();
  weapons->GetRandomToPlay(weapon->TypeWeapon);
  weapon->Unlock();
  fuzz::Check(weapon->IsUnlocked(), "an unlocked weapon is not owned");
  fuzz::CheckNamed(log, kPath, "using the weapon");
  scratch.Stop();
}
