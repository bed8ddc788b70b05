#include "game/ui/ui_receive_skin.h"

#include "engine/object/scene_object.h"
#include "engine/tween/tween.h"

namespace game {

void UIReceiveSkin::Describe(vd::TypeBuilder<UIReceiveSkin>& t) {
  t.Field("_imgSkin", &UIReceiveSkin::_imgSkin);
  t.Field("_center", &UIReceiveSkin::_center);
}
VD_REGISTER(UIReceiveSkin)

void UIReceiveSkin::Show(vd::Sprite* sprite) {
  GetObject().SetActive(true);
  if (!GetObject().ActiveInHierarchy()) {
    // Its screen is closing (a spin paid as it closed): no reveal, and none left for later.
    GetObject().SetActive(false);
    return;
  }
  if (vd::Image* img = _imgSkin.Get()) img->SetSprite(sprite);
  if (vd::Transform* center = _center.Get()) {
    vd::tween::KillTarget(center);
    center->SetLocalScale(vd::Vec3(0.5f));
    vd::tween::ScaleTo(center, 1.5f, 1.0f);
  }
  if (IsActiveAndEnabled()) StartRoutine(IE_Hide());
}

vd::Routine UIReceiveSkin::IE_Hide() {
  co_await vd::WaitSeconds(kShowSeconds);
  GetObject().SetActive(false);
}

void UIReceiveSkin::OnDisable() {
  // Cut short by its screen closing: it does not come back with the screen.
  if (GetObject().ActiveSelf()) GetObject().SetActive(false);
}

}  // namespace game
