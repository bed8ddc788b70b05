// PanelGameWin: a won level. The same coin choices as a won wave (600 for a rewarded
// advertisement, or 200, granted at the choice), then 1.5 s later the reload, or the best deal
// every sixth level.
// A bar of six milestones shows the way to the next best deal: those passed, the level just
// won lighting up and blinking, and the bar filling up to it.
//
// Mends: one choice per opening; an advertisement that gives no reward leaves the screen as
// it was; the coins are saved at the choice, and a stop before it leaves them owed.
#pragma once

#include "engine/routine/routine.h"
#include "game/ui/result_screen.h"

#include <vector>

namespace vd {
class Image;
class SceneObject;
class Sprite;
}  // namespace vd

namespace game {

class PanelGameWin : public WinScreen {
  VD_TYPE(PanelGameWin, WinScreen)
 public:
  static void Describe(vd::TypeBuilder<PanelGameWin>& t);

  static constexpr int kMilestones = 6;
  static constexpr float kLightDelay = 1, kLightSeconds = 1;
  static constexpr int kBlinks = 5;
  static constexpr float kBlinkHalf = 0.5f;
  static constexpr float kFillDelay = 1, kFillSeconds = 1;

  void ActiveMe(UICallback callBack) override;
  void Claim_OnClick();
  void NoThanks();

  const std::vector<vd::Ref<vd::Image>>& Milestones() const { return _imgProgressMilestones; }
  vd::Image* Fill() const { return _fillProgress.Get(); }
  vd::Sprite* PassedSprite() const { return _sprPassed.Get(); }

 protected:
  void ReloadStep() override;

 private:
  void DrawProgress(int level);
  vd::Routine IE_LightMilestone(vd::Ref<vd::Image> highlight);

  vd::Ref<vd::SceneObject> _btnNoThanks;
  std::vector<vd::Ref<vd::Image>> _imgProgressMilestones;
  vd::Ref<vd::Image> _fillProgress;
  vd::Ref<vd::Sprite> _sprCurrent;
  vd::Ref<vd::Sprite> _sprPassed;
};

}  // namespace game
