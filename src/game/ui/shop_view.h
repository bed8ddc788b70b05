// The gameplay scene around its panels: a camera that frames the player's fighter above the
// shop's sheet, and the home screen's own buttons put away under the panels it opens.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/object/type_builder.h"

#include <vector>

namespace game {

// On an object with a Camera of a depth above the wave's views, switched off in the scene:
// the shop's opening places it in front of `_target` and switches it on, the closing off.
class ShopCamera : public vd::Component {
  VD_TYPE(ShopCamera, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ShopCamera>& t);

  void OnOpenCloseShop(bool b);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  vd::Ref<vd::Transform> _target;
  // Both in the target's own frame, so the view follows whichever way the fighter faces.
  vd::Vec3 _offset{0, 1.2f, 4.5f};
  vd::Vec3 _lookAt{0, 0.3f, 0};
};

// On the home screen, which stays open under the panels it opens: its own buttons and boards
// go away while the shop is open (`_underShop`), and its buttons while the spin wheel, the
// daily reward or the settings show over it (`_underModals`), so that nothing of it reads as
// part of the panel above or takes a tap through it. What was off stays off.
class HomeBehindPanels : public vd::Component {
  VD_TYPE(HomeBehindPanels, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<HomeBehindPanels>& t);

 protected:
  // After the frame's animations and calls, so no frame is drawn with both.
  void OnAfterFrame() override;

 private:
  void Apply(const std::vector<vd::Ref<vd::SceneObject>>* hide);

  std::vector<vd::Ref<vd::SceneObject>> _underShop;
  std::vector<vd::Ref<vd::SceneObject>> _underModals;
  std::vector<vd::Ref<vd::SceneObject>> _hidden;
};

}  // namespace game
