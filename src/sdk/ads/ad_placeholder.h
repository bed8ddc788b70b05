// The look of the stand-in's advertisements, drawn by our own UI: a full-screen placeholder
// while a full-screen advertisement plays (a dimmed backdrop that blocks input, a card with
// "Advertisement", the kind, a countdown and its bar, then a close control), and a black strip
// for a shown banner. Both are canvases above the game's that survive scene loads; the
// stand-in makes and removes them.
#pragma once

#include "engine/object/component.h"
#include "sdk/ads/ad_mediation.h"

namespace vd {
class Text;
class Image;
}  // namespace vd

namespace vd::sdk {

class AdPlaceholder : public Component {
  VD_TYPE(AdPlaceholder, Component)
 public:
  static constexpr int kSortingOrder = 30000;
  static constexpr int kBannerSortingOrder = 29000;

  // The placeholder of a full-screen advertisement of this format.
  static SceneObject* BuildFullScreen(AdFormat format);
  // The strip of a banner at the top or bottom of the screen.
  static SceneObject* BuildBanner(BannerPosition position, Color background);

  // What the countdown reads for the advertisement that plays (for tests too).
  static std::string CountdownText(AdFormat format, double remaining, bool done);

 protected:
  void OnFrame() override;

 private:
  AdFormat _format = AdFormat::Interstitial;
  Ref<Text> _number;
  Ref<Text> _caption;
  Ref<Image> _bar;
  Ref<SceneObject> _close;
};

}  // namespace vd::sdk
