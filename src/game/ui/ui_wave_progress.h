// UIWaveProgress: the level being played and the next one, a bar of the waves won, and one
// dot per wave (won, current, to come); the dots' row is padded by the wave count.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <vector>

namespace game {

class UIWaveProgress : public vd::Component {
  VD_TYPE(UIWaveProgress, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIWaveProgress>& t);
  // Side padding of the dots' row: kPaddingBase minus kPaddingPerWave per wave.
  static constexpr float kPaddingBase = 72;
  static constexpr float kPaddingPerWave = 12;

  void InitUI(int totalWaves, int currentWave);

  vd::Text* CurrentLevelText() const { return _tmpCurrentLevel.Get(); }
  vd::Text* NextLevelText() const { return _tmpNextLevel.Get(); }
  vd::Image* Fill() const { return _fillProgress.Get(); }
  const std::vector<vd::Ref<vd::Image>>& Dots() const { return _allWaveItems; }
  const std::vector<vd::Ref<vd::Sprite>>& WaveSprites() const { return _sprWaves; }
  vd::HorizontalLayout* Layout() const { return _horizontalLayoutGroup.Get(); }

 private:
  vd::Ref<vd::Text> _tmpCurrentLevel;
  vd::Ref<vd::Text> _tmpNextLevel;
  vd::Ref<vd::Image> _fillProgress;
  std::vector<vd::Ref<vd::Image>> _allWaveItems;
  std::vector<vd::Ref<vd::Sprite>> _sprWaves;
  vd::Ref<vd::HorizontalLayout> _horizontalLayoutGroup;
};

}  // namespace game
