// PromotionManager: the cross-promotion button of the services bridge: an image downloaded
// from a web address, drawn in a chosen corner of the screen (10 pixels in) while shown, that
// opens another address when tapped and logs "click_cross_promotion". Only http and https
// addresses are opened. The button is our own UI (a canvas of its own), so nothing else's
// look changes. Nothing in the game sets it up.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/routine/routine.h"

#include <memory>
#include <string>

namespace vd {
class Texture;
class SceneObject;
}  // namespace vd

namespace game {

VD_ENUM(CrossPromotionPosition, int, TopLeft, BottomLeft, TopRight, BottomRight)

class PromotionManager : public vd::Component {
  VD_TYPE(PromotionManager, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<PromotionManager>& t);

  std::string CrossPromotionUrl;
  std::shared_ptr<vd::Texture> TextureLoaded;

  void SetupCrossPromotion(const std::string& clickUrl, const std::string& imageUrl, vd::Vec2 size,
                           CrossPromotionPosition position);
  void LoadImage();
  void ShowPromotion() { canShow = true; }
  void HidePromotion() { canShow = false; }
  bool CanShow() const { return canShow; }

  // The button's top-left corner in pixels from the top left of a `screen`-sized screen.
  static vd::Vec2 ButtonCorner(CrossPromotionPosition position, vd::Vec2 screen, vd::Vec2 size);
  // Whether the button is on the screen now.
  bool IsDrawn() const;
  // A tap on the button.
  void OnPromotionClick();

 protected:
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  vd::Routine IE_Download(std::string url);
  void UpdateView();

  std::string ImageUrl;
  bool canShow = false;
  vd::Vec2 size{0, 0};
  CrossPromotionPosition position = CrossPromotionPosition::TopLeft;
  vd::Ref<vd::SceneObject> _view;
  const vd::Texture* _viewTexture = nullptr;
};

}  // namespace game
