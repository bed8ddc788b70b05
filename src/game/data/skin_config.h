// SkinConfig: every skin record, with the queries of the shop and the rewards. At its first
// frame the default skins join the owned list.
#pragma once

#include "game/core/singleton.h"
#include "game/data/skin_info.h"

#include <vector>

namespace game {

class SkinConfig : public Singleton<SkinConfig> {
  VD_TYPE(SkinConfig, Singleton<SkinConfig>)
 public:
  const std::vector<vd::Ref<SkinInfoSO>>& SkinInfoSOs() const { return _skinInfoSOs; }
  int GetLenght() const { return static_cast<int>(_skinInfoSOs.size()); }

  // The first record of the type, or none.
  SkinInfoSO* Get(TypeSkin typeSkin) const;
  // The first record in catalog order that is not owned, or none.
  SkinInfoSO* GetLock() const;
  // A record that is not owned, scanning from a random start and wrapping once; or none.
  SkinInfoSO* GetRandomLock() const;
  // `count` records drawn from a bag that outlives the call: every record comes once before
  // any comes again.
  std::vector<vd::Ref<SkinInfoSO>> GetList(int count);
  void UnlockAll();

  static void Describe(vd::TypeBuilder<SkinConfig>& t);

 protected:
  void OnFirstFrame() override;

 private:
  std::vector<vd::Ref<SkinInfoSO>> _skinInfoSOs;
  std::vector<vd::Ref<SkinInfoSO>> _lst;
};

}  // namespace game
