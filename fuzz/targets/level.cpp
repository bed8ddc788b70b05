// A level record (assets/levels/*.json) in place of the first level: loaded, then the first
// level of a play list of it, set up by the gameplay controller for each of its waves.
#include "content_record.h"

#include "engine/scene/world.h"
#include "game/data/data_manager.h"
#include "game/data/level_config.h"
#include "game/data/level_info.h"
#include "game/gameflow/game_play_controller.h"

#include <algorithm>

namespace {
constexpr const char* kPath = "assets/levels/Level_01.json";
}

VD_FUZZ_TARGET(level) {
  fuzz::ScratchEngine scratch("level");
  auto* level = fuzz::LoadRecord<game::LevelInfoSO>(scratch, kPath, data, size);
  if (!level) return;
  int waves = 1;
  if (auto* normal = dynamic_cast<game::LevelInfoNormalSO*>(level)) {
    waves = std::max(1, static_cast<int>(normal->WaveInfoSOs.size()));
    for (auto& wave : normal->WaveInfoSOs) {
      if (wave) fuzz::Check(!wave->Path().empty(), "a wave of no file");
    }
  }
  if (!fuzz::LoadCatalog(scratch, kPath,
                         R"({"id": "LevelConfig", "components": [{"type": "LevelConfig", "_levelInfoSOs": [")" +
                             std::string(kPath) + R"("]}]},
                            {"id": "DataManager", "components": [{"type": "DataManager"}]})")) {
    return;
  }
  game::LevelConfig* levels = game::LevelConfig::I();
  fuzz::Check(levels && levels->Get(0) == level, "the play list does not start with the record");
  vd::LogCapture log;
  auto* controller = vd::CreateObject("GamePlayController")->AddComponent<game::GamePlayController>();
  for (int wave = 0; wave < std::min(waves, 8); ++wave) {
    game::DataManager::I()->SaveData().Wave = wave;
    controller->Init();
  }
  fuzz::CheckNamed(log, kPath, "setting up the level's waves");
  scratch.Stop();
}
