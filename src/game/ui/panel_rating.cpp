/*
 * Runs the rating prompt from opening to closing. Opening resets the press guard, picks the plain
 * or the reward text and holds the later button back; a star press then lights the stars one by
 * one and unlocks the rate button; rating stores the mark, pays when the remote setting asks for
 * it and ends in the closing routine. The chosen star is kept in _rateCount as an index from 0 and
 * decides whether the store's review is asked for. The timed steps are coroutines, which read
 * their button references again after a wait.
 */
#include "game/ui/panel_rating.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/store/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/event_manager.h"
#include "game/data/data_manager.h"
#include "game/services/tavlo_bridge.h"

namespace game {

void PanelRating::Describe(vd::TypeBuilder<PanelRating>& t) {
  t.Field("btnRate", &PanelRating::btnRate);
  t.Field("btnLater", &PanelRating::btnLater);
  t.Field("_btnStars", &PanelRating::_btnStars);
  t.Field("_grayStar", &PanelRating::_grayStar);
  t.Field("_goldStar", &PanelRating::_goldStar);
  t.Field("_desNormal", &PanelRating::_desNormal);
  t.Field("_desReward", &PanelRating::_desReward);
  t.Method("OnChooseStar", &PanelRating::OnChooseStar);
  t.Method("RateForUs", &PanelRating::RateForUs);
}
VD_REGISTER(PanelRating)

namespace {
int TypeRate() {
  TavloBridge* bridge = TavloBridge::instance();
  return bridge ? bridge->TypeRate() : 0;
}

void SetShown(vd::SceneObject* o, bool shown) {
  // SetActive is called only for a real change, and a missing object is ignored, so callers can
  // pass an empty reference's pointer.
  if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}

void SetStar(vd::Button* star, vd::Sprite* sprite) {
  if (!star) return;
  // A button whose target graphic is not an Image gives null here and keeps its look.
  if (auto* image = dynamic_cast<vd::Image*>(star->TargetGraphic())) image->SetSprite(sprite);
}
}  // namespace

vd::Button* PanelRating::Star(int i) const {
  return i >= 0 && i < static_cast<int>(_btnStars.size()) ? _btnStars[static_cast<size_t>(i)].Get() : nullptr;
}

void PanelRating::CheckShow() {
  if (vd::Engine::Current().Prefs().GetInt(kKeyRated, 0) != 0) return;
  if (UIManager::I()) UIManager::I()->Show<PanelRating>();
}

void PanelRating::ActiveMe(UICallback callBack) {
  PanelBase::ActiveMe(std::move(callBack));
  _rated = false;
  // Rating needs a star first: the button stays locked until I_Choose unlocks it.
  if (vd::Button* rate = btnRate.Get()) rate->SetInteractable(false);
  const bool reward = TypeRate() == 1;
  SetShown(_desNormal.Get(), !reward);
  SetShown(_desReward.Get(), reward);
  StartRoutine(IE_DelayShowBtnLater());
}

vd::Routine PanelRating::IE_DelayShowBtnLater() {
  vd::Button* later = btnLater.Get();
  SetShown(later ? &later->GetObject() : nullptr, false);
  co_await vd::WaitSeconds(kLaterDelay);
  // The reference is read anew, as the button may have been destroyed during the wait.
  if (vd::Button* l = btnLater.Get()) SetShown(&l->GetObject(), true);
}

void PanelRating::OnFirstFrame() { Bind(); }

void PanelRating::Bind() {
  // Listeners are added once for the object's life; a second pass would make one press act twice.
  if (_bound) return;
  _bound = true;
  if (vd::Button* rate = btnRate.Get()) rate->onClick.listeners.Add(this, &PanelRating::Rate_OnPress);
  if (vd::Button* later = btnLater.Get()) later->onClick.listeners.Add(this, &PanelRating::Later_OnPress);
  for (int i = 0; i < static_cast<int>(_btnStars.size()); ++i) {
    // The index is captured by value, so each button keeps its own number after the loop has moved
    // on.
    if (vd::Button* star = Star(i)) star->onClick.listeners.Add([this, i] { OnChooseStar(i); });
  }
}

void PanelRating::OnChooseStar(int star) {
  // A new choice replaces the stars still lighting up, so the lit stars are the rating.
  _choosing.Stop();
  _choosing = StartRoutine(I_Choose(star));
}

// Stores the index and lights the stars up to and including it. The third star gives star = 2:
// indices 0, 1 and 2 turn gold, 0.1 s apart, and _rateCount is 2.
vd::Routine PanelRating::I_Choose(int star) {
  _rateCount = star;
  // A star pressed after rating, while the prompt is closing, must not unlock the rate button
  // again.
  if (vd::Button* rate = btnRate.Get()) rate->SetInteractable(!_rated);
  // All stars go gray first, so that a lower choice after a higher one leaves no extra star lit.
  for (auto& s : _btnStars) SetStar(s.Get(), _grayStar.Get());
  for (int i = 0; i <= star && i < static_cast<int>(_btnStars.size()); ++i) {
    SetStar(Star(i), _goldStar.Get());
    co_await vd::WaitSeconds(kStarStep);
  }
}

void PanelRating::Rate_OnPress() {
  if (_rated) return;
  _rated = true;
  if (vd::Button* rate = btnRate.Get()) rate->SetInteractable(false);
  // The promised coins and the mark that the player rated are saved in one step, so that a
  // stop cannot leave the coins paid and the prompt (and its coins) to come again.
  const PrefEntries mark = {{kKeyRated, 1}};
  if (TypeRate() == 1 && DataManager::I()) {
    DataManager::I()->GrantCoins(kRewardCoins, 0, mark);
    EventManager::ChangeCoin();
  } else {
    vd::Preferences& prefs = vd::Engine::Current().Prefs();
    prefs.SetInt(kKeyRated, 1);
    if (!prefs.Save()) vd::Log::Error("PanelRating: that the player rated could not be written to storage");
  }
  // The coins were paid above where they were due, so the closing routine must not pay them again.
  StartRoutine(I_Rate(false));
}

void PanelRating::Later_OnPress() { GetObject().SetActive(false); }

void PanelRating::RateForUs() { StartRoutine(I_Rate(true)); }

vd::Routine PanelRating::I_Rate(bool pay) {
  if (pay && TypeRate() == 1 && DataManager::I()) DataManager::I()->COIN(DataManager::I()->COIN() + kRewardCoins);
  // The index is compared, not the number of stars: the fourth star is 3 and passes, the third is
  // 2 and goes straight to closing.
  if (_rateCount > 2) {
    if (TavloBridge* bridge = TavloBridge::instance()) bridge->ShowReviewInApp();
    co_await vd::WaitSeconds(kReviewWait);
  }
  if (UIManager::I()) UIManager::I()->Hide<PanelRating>();
}

}  // namespace game
