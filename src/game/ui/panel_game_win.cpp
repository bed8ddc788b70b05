/*
 * Pays out a won level and draws how far the player has come in the current run of levels.
 * ActiveMe starts the choice, then DrawProgress sets the milestones and the bar from the stored
 * level, with a routine lighting the current milestone. The two buttons only hand an amount to the
 * base screen, which calls back into ReloadStep to leave.
 */
#include "game/ui/panel_game_win.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/core/constrains.h"
#include "game/data/data_manager.h"
#include "game/ui/result_screen.h"

namespace game {

void PanelGameWin::Describe(vd::TypeBuilder<PanelGameWin>& t) {
  t.Field("_btnNoThanks", &PanelGameWin::_btnNoThanks);
  t.Field("_imgProgressMilestones", &PanelGameWin::_imgProgressMilestones);
  t.Field("_fillProgress", &PanelGameWin::_fillProgress);
  t.Field("_sprCurrent", &PanelGameWin::_sprCurrent);
  t.Field("_sprPassed", &PanelGameWin::_sprPassed);
  t.Method("Claim_OnClick", &PanelGameWin::Claim_OnClick);
  t.Method("NoThanks", &PanelGameWin::NoThanks);
}
VD_REGISTER(PanelGameWin)

namespace {
// The highlight of a milestone: the image on its first child.
vd::Image* HighlightOf(vd::Image* milestone) {
  // A milestone without children has no highlight; callers must take null as nothing to light.
  if (!milestone || milestone->GetTransform().ChildCount() == 0) return nullptr;
  return milestone->GetTransform().Child(0)->GetObject().GetComponent<vd::Image>();
}
}  // namespace

void PanelGameWin::ActiveMe(UICallback callBack) {
  PanelBase::ActiveMe(std::move(callBack));
  OpenChoice(_btnNoThanks);
  DrawProgress(DataManager::I() ? DataManager::I()->LEVEL() : 1);
}

void PanelGameWin::DrawProgress(int level) {
  const int run = Constrains::CountLevelToGetBestDeal;
  vd::Image* fill = _fillProgress.Get();
  // A level that completes the run shows every milestone passed and a full bar at once, with no
  // lighting or filling.
  if (level % run == 0) {
    for (auto& m : _imgProgressMilestones) {
      if (m && _sprPassed) m->SetSprite(_sprPassed.Get());
    }
    if (fill) fill->SetFillAmount(1);
    return;
  }
  // The place of the level just won within its run of six.
  const int c = ((level - 1) % run + run) % run;
  // With a run of 6, level 8 gives c = 7 % 6 = 1: milestone 0 is passed, milestone 1 lights up and
  // the bar goes from 1/6 to 2/6.
  for (size_t i = 0; i < _imgProgressMilestones.size(); ++i) {
    vd::Image* m = _imgProgressMilestones[i].Get();
    if (!m) continue;
    vd::Image* highlight = HighlightOf(m);
    // Every highlight goes off first, so only the one at c comes back on, through its routine.
    if (highlight) highlight->GetObject().SetActive(false);
    const int index = static_cast<int>(i);
    if (index < c && _sprPassed) m->SetSprite(_sprPassed.Get());
    if (index == c && highlight) StartRoutine(IE_LightMilestone(vd::Ref<vd::Image>(highlight)));
  }
  if (fill) {
    const float from = static_cast<float>(c) / run, to = static_cast<float>(c + 1) / run;
    fill->SetFillAmount(from);
    // The tween reads its starting point from the bar, so the bar has to be at "from" already.
    vd::tween::Value<float>(
        fill, [fill] { return fill->FillAmount(); }, [fill](const float& v) { fill->SetFillAmount(v); }, to,
        kFillSeconds, {.delay = kFillDelay});
  }
}

vd::Routine PanelGameWin::IE_LightMilestone(vd::Ref<vd::Image> highlight) {
  if (!highlight) co_return;
  // Made transparent before it is activated, or it would show in full during the delay.
  highlight->SetColor({1, 1, 1, 0});
  highlight->GetObject().SetActive(true);
  vd::Image* image = highlight.Get();
  vd::tween::Value<float>(
      image, [image] { return image->Alpha(); }, [image](const float& a) { image->SetAlpha(a); }, 1.0f, kLightSeconds,
      {.delay = kLightDelay});
  // Waits out the tween's delay and its run, 1 + 1 = 2 s, so the blinking starts from a fully lit
  // image.
  co_await vd::WaitSeconds(kLightDelay + kLightSeconds);
  // Five blinks of 0.5 s off and 0.5 s on take 5 s and end lit. The reference is tested again
  // after each wait, as the image may be gone by then.
  for (int i = 0; i < kBlinks && highlight; ++i) {
    highlight->GetObject().SetActive(false);
    co_await vd::WaitSeconds(kBlinkHalf);
    if (!highlight) co_return;
    highlight->GetObject().SetActive(true);
    co_await vd::WaitSeconds(kBlinkHalf);
  }
}

void PanelGameWin::Claim_OnClick() { ClaimCoins(result_screen::kCoinsAd); }

void PanelGameWin::NoThanks() { TakeCoins(result_screen::kCoinsPlain); }

void PanelGameWin::ReloadStep() {
  if (result_screen::ReloadOrBestDeal() && UIManager::I()) UIManager::I()->Hide<PanelGameWin>();
}

}  // namespace game
