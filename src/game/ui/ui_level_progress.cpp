/*
 * Paints a row of level dots with their bonus markers and sets the icons of the current and the
 * next map. Creation collects the images from the child objects, so the row follows the scene. The
 * first frame reads the saved level and gives those images their sprites, which is why collecting
 * has to come first.
 */
#include "game/ui/ui_level_progress.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/ui/image.h"
#include "game/data/data_manager.h"
#include "game/data/level_config.h"
#include "game/data/map_config.h"
#include "game/ui/sprite_of.h"

#include <algorithm>

namespace game {

void UILevelProgress::Describe(vd::TypeBuilder<UILevelProgress>& t) {
  t.Field("_imgCurrentLevel", &UILevelProgress::_imgCurrentLevel);
  t.Field("_imgNextLevel", &UILevelProgress::_imgNextLevel);
  t.Field("_sprLevels", &UILevelProgress::_sprLevels);
  t.Field("_sprBonusLevels", &UILevelProgress::_sprBonusLevels);
}
VD_REGISTER(UILevelProgress)

vd::Image* UILevelProgress::Dot(int i) const {
  // An index outside the row gives null, which the painting loop tests for.
  return i >= 0 && i < DotCount() ? _imgLevels[static_cast<size_t>(i)].Get() : nullptr;
}
vd::Image* UILevelProgress::Marker(int i) const {
  return i >= 0 && i < DotCount() ? _imgBonusLevels[static_cast<size_t>(i)].Get() : nullptr;
}

void UILevelProgress::OnCreate() {
  vd::Transform& row = GetTransform();
  // Both lists get their full length before the loop, so index i means the same child in each. A
  // dot without a marker leaves an empty entry and does not shift the later ones.
  _imgLevels.assign(static_cast<size_t>(row.ChildCount()), {});
  _imgBonusLevels.assign(static_cast<size_t>(row.ChildCount()), {});
  for (int i = 0; i < row.ChildCount(); ++i) {
    vd::SceneObject& dot = row.Child(i)->GetObject();
    _imgLevels[static_cast<size_t>(i)] = vd::Ref<vd::Image>(dot.GetComponent<vd::Image>());
    vd::Transform* first = dot.GetTransform().ChildCount() > 0 ? dot.GetTransform().Child(0) : nullptr;
    if (!first) {
      vd::Log::Warning("UILevelProgress '{}': dot {} has no bonus marker below it", GetObject().Name(), i);
      continue;
    }
    _imgBonusLevels[static_cast<size_t>(i)] = vd::Ref<vd::Image>(first->GetObject().GetComponent<vd::Image>());
    // The bonus level stands at every fifth place of the play list.
    first->GetObject().SetActive((i + 1) % LevelConfig::kBonusPeriod == 0);
  }
}

// A list that is too short gives null. Only the upper bound is checked, so the index must not be
// negative.
vd::Sprite* UILevelProgress::SpriteAt(const std::vector<vd::Ref<vd::Sprite>>& sprites, int index) const {
  return index < static_cast<int>(sprites.size()) ? sprites[static_cast<size_t>(index)].Get() : nullptr;
}

void UILevelProgress::OnFirstFrame() {
  // The next level's index stays in range (a loaded record is at kMaxLevel at most).
  const int level = DataManager::I() ? std::min(DataManager::I()->LEVEL(), kMaxLevel) : 0;

  LevelConfig* levels = LevelConfig::I();
  MapConfig* maps = MapConfig::I();
  // Without both configurations the map icons stay as they are, but the dots below are still
  // painted.
  if (levels && maps) {
    // The cast gives null for a level of another type, and the bonus level is told apart by that
    // alone.
    auto* current = dynamic_cast<LevelInfoNormalSO*>(levels->Get(level));
    auto* next = dynamic_cast<LevelInfoNormalSO*>(levels->Get(level + 1));
    // On the bonus level both icons show the map that comes after it.
    LevelInfoNormalSO* here = current ? current : next;
    // If the current level is the bonus one, both icons use the next level. If the next is the
    // bonus one, both use the current level.
    LevelInfoNormalSO* there = current ? (next ? next : current) : next;
    if (here && there) {
      if (vd::Image* img = _imgCurrentLevel.Get()) img->SetSprite(SpriteOf(maps->GetIcon(here->TypeMap)));
      if (vd::Image* img = _imgNextLevel.Get()) img->SetSprite(SpriteOf(maps->GetIcon(there->TypeMap)));
    } else {
      vd::Log::Warning("UILevelProgress: neither level {} nor level {} is a normal level; the map icons stay", level,
                       level + 1);
    }
  }

  for (int i = 0; i < DotCount(); ++i) {
    // Dot numbers are compared with the level directly, both counting from zero. At level 2, dots
    // 0 and 1 are passed, dot 2 is current and the rest are coming; a level beyond the row leaves
    // each dot passed.
    int kind = i > level ? kComing : (i == level ? kCurrent : kPassed);
    if (vd::Image* dot = Dot(i)) dot->SetSprite(SpriteAt(_sprLevels, kind));
    if (vd::Image* marker = Marker(i)) marker->SetSprite(SpriteAt(_sprBonusLevels, kind));
  }
}

}  // namespace game
