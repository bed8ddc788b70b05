/*
 * Fills the wave display from the saved level and the two wave counts it is given; a later call
 * redoes all of it, including dots hidden before.
 */
#include "game/ui/ui_wave_progress.h"

#include "game/data/data_manager.h"

#include <cstdint>
#include <string>

namespace game {

void UIWaveProgress::Describe(vd::TypeBuilder<UIWaveProgress>& t) {
  t.Field("_tmpCurrentLevel", &UIWaveProgress::_tmpCurrentLevel);
  t.Field("_tmpNextLevel", &UIWaveProgress::_tmpNextLevel);
  t.Field("_fillProgress", &UIWaveProgress::_fillProgress);
  t.Field("_allWaveItems", &UIWaveProgress::_allWaveItems);
  t.Field("_sprWaves", &UIWaveProgress::_sprWaves);
  t.Field("_horizontalLayoutGroup", &UIWaveProgress::_horizontalLayoutGroup);
}
VD_REGISTER(UIWaveProgress)

void UIWaveProgress::InitUI(int totalWaves, int currentWave) {
  // Wide enough for the highest level index.
  const int64_t level = DataManager::I() ? DataManager::I()->LEVEL() : 0;
  // The stored level counts from 0: level 0 shows as 1, with 2 as the next.
  if (vd::Text* t = _tmpCurrentLevel.Get()) t->SetText(std::to_string(level + 1));
  if (vd::Text* t = _tmpNextLevel.Get()) t->SetText(std::to_string(level + 2));
  if (vd::Image* fill = _fillProgress.Get()) {
    // A level has at least one wave; an empty one shows an empty bar rather than no number.
    fill->SetFillAmount(totalWaves > 0 ? static_cast<float>(currentWave) / static_cast<float>(totalWaves) : 0.0f);
  }
  for (size_t i = 0; i < _allWaveItems.size(); ++i) {
    vd::Image* dot = _allWaveItems[i].Get();
    if (!dot) continue;
    const int index = static_cast<int>(i);
    if (index < totalWaves) {
      // With 5 waves and current wave 2, dots 0 and 1 take sprite 0, dot 2 takes sprite 1, dots 3
      // and 4 take sprite 2, and dots from 5 on are hidden; the bar stands at 0.4.
      size_t sprite = index < currentWave ? 0 : index == currentWave ? 1 : 2;
      if (sprite < _sprWaves.size() && _sprWaves[sprite]) dot->SetSprite(_sprWaves[sprite].Get());
      dot->GetObject().SetActive(true);
    } else {
      dot->GetObject().SetActive(false);
    }
  }
  if (vd::HorizontalLayout* row = _horizontalLayoutGroup.Get()) {
    // Fewer waves get wider sides: 3 waves give 72 - 36 = 36, and 6 give 0.
    const float side = kPaddingBase - kPaddingPerWave * static_cast<float>(totalWaves);
    row->padding.left = side;
    row->padding.right = side;
    row->padding.top = 0;
    row->padding.bottom = 0;
  }
}

}  // namespace game
