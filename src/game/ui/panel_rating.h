// The rating prompt: one to five stars, a rate button and a later button that shows after
// 3 s. It opens after every third level won until the player has rated once ("IS_RATE" = 1 in
// the preferences). With the remote setting "RateUSOffset" at 1 it promises 2,000 coins,
// which the rate button pays whatever the rating; four or five stars also start the store's
// review flow. The rate button pays once: it takes no further press, and its coins are saved
// with the mark that the player rated.
#pragma once

#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "game/ui/ui_manager.h"

#include <vector>

namespace game {

class PanelRating : public PanelBase {
  VD_TYPE(PanelRating, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelRating>& t);

  static constexpr const char* kKeyRated = "IS_RATE";
  static constexpr int64_t kRewardCoins = 2000;
  static constexpr float kLaterDelay = 3.0f;
  static constexpr float kStarStep = 0.1f;
  static constexpr float kReviewWait = 0.15f;

  // Opens the prompt unless the player has rated.
  void CheckShow();
  void ActiveMe(UICallback callBack) override;
  void OnChooseStar(int star);
  // The rating without storing that the player rated.
  void RateForUs();

  int RateCount() const { return _rateCount; }
  vd::Button* RateButton() const { return btnRate.Get(); }
  vd::Button* LaterButton() const { return btnLater.Get(); }
  vd::Button* Star(int i) const;

 protected:
  void OnFirstFrame() override;

 private:
  vd::Routine I_Choose(int star);
  // The coins promised (when `pay`), the store's review for four or five stars, then closing.
  vd::Routine I_Rate(bool pay);
  vd::Routine IE_DelayShowBtnLater();
  void Rate_OnPress();
  void Later_OnPress();
  void Bind();

  vd::Ref<vd::Button> btnRate;
  vd::Ref<vd::Button> btnLater;
  std::vector<vd::Ref<vd::Button>> _btnStars;
  vd::Ref<vd::Sprite> _grayStar;
  vd::Ref<vd::Sprite> _goldStar;
  vd::Ref<vd::SceneObject> _desNormal;
  vd::Ref<vd::SceneObject> _desReward;
  int _rateCount = 0;
  bool _bound = false;
  bool _rated = false;
  vd::RoutineHandle _choosing;
};

}  // namespace game
