// LevelConfig: the play list. Level index i is entry i; past the end the entries from
// position 10 on repeat for ever. Once the player is past the end, every normal level's waves
// are shuffled at the catalog's first frame, so that repeated levels vary.
#pragma once

#include "game/core/singleton.h"
#include "game/data/level_info.h"

#include <vector>

namespace game {

class LevelConfig : public Singleton<LevelConfig> {
  VD_TYPE(LevelConfig, Singleton<LevelConfig>)
 public:
  // First entry that repeats after the end of the play list.
  static constexpr int kFirstRepeated = 10;
  // The builder puts the bonus level at every fifth position.
  static constexpr int kBonusPeriod = 5;

  // The record of a level index (a normal or a bonus record); none for an empty play list.
  LevelInfoSO* Get(int level) const;
  const std::vector<vd::Ref<LevelInfoSO>>& LevelInfoSOs() const { return _levelInfoSOs; }

  // Tool: builds the play list from the normal records, the bonus at every fifth position
  // (the last included, when the normal records end just before one).
  void GenFinalLevelConfig();

  static void Describe(vd::TypeBuilder<LevelConfig>& t);

 protected:
  void OnFirstFrame() override;

 private:
  vd::Ref<LevelInfoSO> _levelBonus;
  std::vector<vd::Ref<LevelInfoSO>> _levelNormals;
  std::vector<vd::Ref<LevelInfoSO>> _levelInfoSOs;
};

}  // namespace game
