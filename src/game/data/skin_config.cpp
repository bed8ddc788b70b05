/*
 * Answers the queries on the skin records, mostly by scans in catalog order. The owned list lives
 * in the data manager's save record, to which the first frame adds the default skins still absent
 * from it; without a data manager that step is skipped with a warning.
 */
#include "game/data/skin_config.h"

#include "game/data/data_manager.h"
#include "game/data/random_pick.h"

#include <algorithm>

namespace game {

void SkinConfig::Describe(vd::TypeBuilder<SkinConfig>& t) {
  t.Field("_skinInfoSOs", &SkinConfig::_skinInfoSOs);
  t.Method("UnlockAll", &SkinConfig::UnlockAll);
}
VD_REGISTER(SkinConfig)

void SkinConfig::OnFirstFrame() {
  if (!DataManager::I()) {
    vd::Log::Warning("SkinConfig: no data manager; the default skins are not added to the owned list");
    return;
  }
  auto& owned = DataManager::I()->SaveData().DataSkins;
  for (auto& ref : _skinInfoSOs) {
    SkinInfoSO* s = ref.Get();
    if (s && s->IsDefault && std::find(owned.begin(), owned.end(), s->TypeSkin) == owned.end()) {
      owned.push_back(s->TypeSkin);
    }
  }
}

SkinInfoSO* SkinConfig::Get(TypeSkin typeSkin) const {
  for (auto& ref : _skinInfoSOs) {
    if (ref && ref->TypeSkin == typeSkin) return ref.Get();
  }
  return nullptr;
}

SkinInfoSO* SkinConfig::GetLock() const {
  for (auto& ref : _skinInfoSOs) {
    if (ref && !ref->IsUnlocked()) return ref.Get();
  }
  return nullptr;
}

SkinInfoSO* SkinConfig::GetRandomLock() const { return detail::RandomLocked(_skinInfoSOs); }

std::vector<vd::Ref<SkinInfoSO>> SkinConfig::GetList(int count) {
  // The bag is a member, so draws carry on across calls: with 3 skins, GetList(2) leaves one, and
  // the next GetList(2) takes that one before the bag is refilled.
  return detail::DrawFromBag(_lst, _skinInfoSOs, count, "SkinConfig");
}

void SkinConfig::UnlockAll() {
  for (auto& ref : _skinInfoSOs) {
    if (ref) ref->Unlock();
  }
}

}  // namespace game
