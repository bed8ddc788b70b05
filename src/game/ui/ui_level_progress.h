// UILevelProgress: a row of level dots (the component object's children; dot i stands for
// level index i) marking the levels passed, the current one and those to come, with a bonus
// marker (each dot's first child) shown on every fifth dot, and the map icons of the current
// and the next level. Filled in once at its first frame.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"

#include <vector>

namespace vd {
class Image;
}

namespace game {

class UILevelProgress : public vd::Component {
  VD_TYPE(UILevelProgress, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UILevelProgress>& t);

  static constexpr int kPassed = 0, kCurrent = 1, kComing = 2;

  int DotCount() const { return static_cast<int>(_imgLevels.size()); }
  vd::Image* Dot(int i) const;
  vd::Image* Marker(int i) const;
  vd::Image* CurrentMap() const { return _imgCurrentLevel.Get(); }
  vd::Image* NextMap() const { return _imgNextLevel.Get(); }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  vd::Sprite* SpriteAt(const std::vector<vd::Ref<vd::Sprite>>& sprites, int index) const;

  vd::Ref<vd::Image> _imgCurrentLevel;
  vd::Ref<vd::Image> _imgNextLevel;
  std::vector<vd::Ref<vd::Sprite>> _sprLevels;
  std::vector<vd::Ref<vd::Sprite>> _sprBonusLevels;
  std::vector<vd::Ref<vd::Image>> _imgLevels;
  std::vector<vd::Ref<vd::Image>> _imgBonusLevels;
};

}  // namespace game
