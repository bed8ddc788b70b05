/*
 * Registers the component with two string settings and a Test command, which looks up the camera
 * on its own object and ends without using or changing it.
 */
#include "game/tools/screen_shoot_helper.h"

#include "engine/object/scene_object.h"
#include "engine/render/camera.h"

namespace game {

void ScreenShootHelper::Describe(vd::TypeBuilder<ScreenShootHelper>& t) {
  t.Field("_path", &ScreenShootHelper::_path);
  t.Field("_name", &ScreenShootHelper::_name);
  t.Method("Test", &ScreenShootHelper::Test);
}
VD_REGISTER(ScreenShootHelper)

void ScreenShootHelper::GenAvatarFromRT(vd::Camera*, int, int) {}

void ScreenShootHelper::Test() {
  vd::Camera* cam = GetComponent<vd::Camera>();
  (void)cam;
}

}  // namespace game
