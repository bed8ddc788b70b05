/*
 * Fills one slot and switches it between two states: the prize visible with the mark hidden, or
 * the reverse. Both Init overloads bring back the first state, so a slot can be filled again after
 * Received.
 */
#include "game/ui/ui_item_spin_reward.h"

#include "engine/core/number_text.h"
#include "engine/object/scene_object.h"
#include "game/core/object_utils.h"

namespace game {

void UIItemSpinReward::Describe(vd::TypeBuilder<UIItemSpinReward>& t) {
  t.Field("_icon", &UIItemSpinReward::_icon);
  t.Field("_tmp", &UIItemSpinReward::_tmp);
  t.Field("_goMarkReceived", &UIItemSpinReward::_goMarkReceived);
}
VD_REGISTER(UIItemSpinReward)

void UIItemSpinReward::Init(int count) {
  ObjectUtils::SetShown(_goMarkReceived.Get(), false);
  // The icon is only made visible; its sprite and scale stay as they were.
  if (vd::Image* icon = _icon.Get()) ObjectUtils::SetShown(&icon->GetObject(), true);
  if (vd::Text* label = _tmp.Get()) {
    ObjectUtils::SetShown(&label->GetObject(), true);
    label->SetText(vd::FormatThousands(count));
  }
}

void UIItemSpinReward::Init(vd::Sprite* sprite, float scaleIcon, bool isSkin, int count) {
  ObjectUtils::SetShown(_goMarkReceived.Get(), false);
  vd::Image* icon = _icon.Get();
  vd::Text* label = _tmp.Get();
  if (icon) {
    ObjectUtils::SetShown(&icon->GetObject(), true);
    icon->GetTransform().SetLocalScale(vd::Vec3(scaleIcon));
    icon->SetSprite(sprite);
  }
  if (label) ObjectUtils::SetShown(&label->GetObject(), true);
  // A count of zero means a prize without a number: the label is hidden with its old text, and the
  // icon is placed at x 300 for a skin or 285 for another prize.
  if (count == 0) {
    if (label) ObjectUtils::SetShown(&label->GetObject(), false);
    if (icon) icon->GetTransform().SetLocalPosition({isSkin ? 300.0f : 285.0f, 0, 0});
  } else if (label) {
    label->SetText(vd::FormatThousands(count));
  }
}

// The mark's active state is the only record that the prize was won; IsReceived reads it back.
void UIItemSpinReward::Received() {
  ObjectUtils::SetShown(_goMarkReceived.Get(), true);
  if (vd::Image* icon = _icon.Get()) ObjectUtils::SetShown(&icon->GetObject(), false);
  if (vd::Text* label = _tmp.Get()) ObjectUtils::SetShown(&label->GetObject(), false);
}

}  // namespace game
