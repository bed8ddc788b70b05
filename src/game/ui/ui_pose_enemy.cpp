/*
 * Shows the card with a given sprite, set before the object is switched on so that it comes up
 * with the new pose, and hides it again.
 */
#include "game/ui/ui_pose_enemy.h"

#include "engine/object/scene_object.h"

namespace game {

void UIPoseEnemy::Describe(vd::TypeBuilder<UIPoseEnemy>& t) {
  t.Field("_imgPose", &UIPoseEnemy::_imgPose);
  t.Method("Hide", &UIPoseEnemy::Hide);
}
VD_REGISTER(UIPoseEnemy)

void UIPoseEnemy::Show(vd::Sprite* sprPose) {
  if (vd::Image* image = _imgPose.Get()) image->SetSprite(sprPose);
  GetObject().SetActive(true);
}

void UIPoseEnemy::Hide() { GetObject().SetActive(false); }

}  // namespace game
