/*
 * Swings an arrow between two x positions and turns the place where it stands into a launch power.
 * The power is read from the arrow itself, so the throw matches what is on screen.
 */
#include "game/ui/ui_bonus_level.h"

#include "engine/object/scene_object.h"
#include "game/gameflow/game_play_controller.h"

#include <algorithm>

namespace game {

void UIBonusLevel::Describe(vd::TypeBuilder<UIBonusLevel>& t) {
  t.Field("_arrow", &UIBonusLevel::_arrow);
  t.Field("_range", &UIBonusLevel::_range);
  t.Field("_time", &UIBonusLevel::_time);
  t.Method("Force", &UIBonusLevel::Force);
}
VD_REGISTER(UIBonusLevel)

void UIBonusLevel::OnFirstFrame() {
  vd::RectTransform* arrow = _arrow.Get();
  if (!arrow) return;
  // Puts the arrow at the start end first, since the tween takes its starting value from the
  // arrow's position.
  arrow->SetAnchoredPosition({_range.x, arrow->AnchoredPosition().y});
  vd::TweenSettings swing;
  swing.ease = vd::Ease::Linear;
  swing.loops = vd::TweenSettings::kEndless;
  swing.loopMode = vd::LoopMode::BackAndForth;
  _swing = vd::tween::Value<float>(
      arrow, [arrow] { return arrow->AnchoredPosition().x; },
      [arrow](const float& x) {
        arrow->SetAnchoredPosition({x, arrow->AnchoredPosition().y});
      },
      _range.y, _time, swing);
}

// A gauge of no width gives 0 instead of a division by zero. With a range of -200 to 200, an arrow
// at 100 gives 300 / 400 = 0.75.
float UIBonusLevel::CurrentPower() const {
  const vd::RectTransform* arrow = _arrow.Get();
  if (!arrow || _range.x == _range.y) return 0;
  return std::clamp((arrow->AnchoredPosition().x - _range.x) / (_range.y - _range.x), 0.0f, 1.0f);
}

void UIBonusLevel::Force() {
  _curPower = CurrentPower();
  if (GamePlayController* level = GamePlayController::I()) level->Shot(_curPower);
  // The swing goes on unseen.
  GetObject().SetActive(false);
}

}  // namespace game
