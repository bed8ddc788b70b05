// LoadingScreenManager: shows and hides the loading screen on its channel. Both restart the
// bar: empty, then filling over 6 s. The screen's root is a full-screen pointer target, so
// nothing below it takes a press while it shows.
//
// SpinningUI: turns its interface rectangle about z, in game time.
#pragma once

#include "engine/object/component.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/event_channels.h"

namespace game {

class LoadingScreenManager : public vd::Component {
  VD_TYPE(LoadingScreenManager, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<LoadingScreenManager>& t);
  static constexpr float kFillSeconds = 6.0f;

  void ToggleLoadingScreen(bool state);

  vd::SceneObject* LoadingInterface() const { return loadingInterface.Get(); }
  vd::Image* FillLoadingBar() const { return _fillLoadingBar.Get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  vd::Ref<BoolEventChannelSO> _ToggleLoadingScreen;
  vd::Ref<vd::SceneObject> loadingInterface;
  vd::Ref<vd::Image> _fillLoadingBar;
  vd::TweenHandle _fill;
};

class SpinningUI : public vd::Component {
  VD_TYPE(SpinningUI, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<SpinningUI>& t);

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  vd::Ref<vd::RectTransform> rectComponent;
  float rotateSpeed = 200;
};

}  // namespace game
