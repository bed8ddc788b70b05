// A skin record (assets/skins/*.json) in place of the first skin: loaded, then in a skin
// catalog with another skin and two weapons, looked up, drawn and unlocked as the shop does.
#include "content_record.h"

#include "game/data/data_manager.h"
#include "game/data/skin_config.h"
#include "game/data/skin_info.h"

namespace {
constexpr const char* kPath = "assets/skins/Blue.json";
}

VD_FUZZ_TARGET(skin) {
  fuzz::ScratchEngine scratch("skin");
  auto* skin = fuzz::LoadRecord<game::SkinInfoSO>(scratch, kPath, data, size);
  if (!skin) return;
  if (!fuzz::LoadCatalog(scratch, kPath, R"(
      {"id": "SkinConfig", "components": [{"type": "SkinConfig",
        "_skinInfoSOs": ["assets/skins/Blue.json", "assets/skins/Red.json"]}]},
      {"id": "WeaponConfig", "components": [{"type": "WeaponConfig",
        "_weaponInfoSOs": ["assets/weapons/Sword.json", "assets/weapons/Axe.json"]}]},
      {"id": "DataManager", "components": [{"type": "DataManager"}]})")) {
    return;
  }
  game::SkinConfig* skins = game::SkinConfig::I();
  fuzz::Check(skins && skins->GetLenght() == 2, "the catalog lost a skin");
  vd::LogCapture log;
  fuzz::Check(skins->Get(skin->TypeSkin) != nullptr, "the record's skin is not found");
  skins->GetLock();
  skins->GetRandomLock();
  skins->GetList(2);
  skin->Unlock();
  fuzz::Check(skin->IsUnlocked(), "an unlocked skin is not owned");
  fuzz::CheckNamed(log, kPath, "using the skin");
  scratch.Stop();
}
