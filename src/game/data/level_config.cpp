#include "game/data/level_config.h"

#include "engine/core/log.h"
#include "game/core/extension.h"
#include "game/data/data_manager.h"

namespace game {

void LevelConfig::Describe(vd::TypeBuilder<LevelConfig>& t) {
  t.Field("_levelBonus", &LevelConfig::_levelBonus);
  t.Field("_levelNormals", &LevelConfig::_levelNormals);
  t.Field("_levelInfoSOs", &LevelConfig::_levelInfoSOs);
  t.Method("GenFinalLevelConfig", &LevelConfig::GenFinalLevelConfig);
}
VD_REGISTER(LevelConfig)

LevelInfoSO* LevelConfig::Get(int level) const {
  const int n = static_cast<int>(_levelInfoSOs.size());
  if (n == 0) {
    vd::Log::Error("LevelConfig: the play list is empty; level {} has no record", level);
    return nullptr;
  }
  if (level < 0) {
    vd::Log::Warning("LevelConfig: level {} is below 0; the first level is used", level);
    return _levelInfoSOs[0].Get();
  }
  if (level < n) return _levelInfoSOs[static_cast<size_t>(level)].Get();
  if (n <= kFirstRepeated) {
    // The wrap needs entries past position 10; a short list keeps playing its last level.
    vd::Log::Warning("LevelConfig: a play list of {} levels cannot repeat from position {}; the last is used", n,
                     kFirstRepeated);
    return _levelInfoSOs[static_cast<size_t>(n - 1)].Get();
  }
  const int repeated = n - kFirstRepeated;
  return _levelInfoSOs[static_cast<size_t>(kFirstRepeated + (level - kFirstRepeated) % repeated)].Get();
}

void LevelConfig::OnFirstFrame() {
  const int n = static_cast<int>(_levelInfoSOs.size());
  if (n == 0 || !DataManager::I() || DataManager::I()->SaveData().Level <= n) return;
  for (auto& entry : _levelInfoSOs) {
    if (auto* normal = dynamic_cast<LevelInfoNormalSO*>(entry.Get())) Extension::Shuffle(normal->WaveInfoSOs);
  }
}

void LevelConfig::GenFinalLevelConfig() {
  std::vector<vd::Ref<LevelInfoSO>> list;
  int c = 0;
  for (auto& normal : _levelNormals) {
    ++c;
    if (c % kBonusPeriod == 0) {
      list.push_back(_levelBonus);
      ++c;
    }
    list.push_back(normal);
  }
  // Ending one short of a bonus position, the list ends with the bonus: the part that repeats
  // past the end then keeps a bonus at every fifth level, where the level board marks them.
  if (!_levelNormals.empty() && (c + 1) % kBonusPeriod == 0) list.push_back(_levelBonus);
  _levelInfoSOs = std::move(list);
}

}  // namespace game
