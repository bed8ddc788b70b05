// A level record (assets/levels/*.json) in place of the first level.
#include "content_record.h"

#include "game/data/level_info.h"

VD_FUZZ_TARGET(level) {
  fuzz::ScratchEngine scratch("level");
  auto* level = fuzz::LoadRecord<game::LevelInfoSO>(scratch, "assets/levels/Level_01.json", data, size);
  if (!level) return;
  if (auto* normal = dynamic_cast<game::LevelInfoNormalSO*>(level)) {
    for (auto& wave : normal->WaveInfoSOs) {
      if (wave) fuzz::Check(!wave->Path().empty(), "a wave of no file");
    }
  }
}
