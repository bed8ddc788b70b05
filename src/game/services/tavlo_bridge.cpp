/*
 * Gives the game one entry point to the advertising, analytics, review and promotion components,
 * each held by a reference that may be empty. OnCreate claims the single slot and keeps the object
 * across scene loads; OnFirstFrame then starts advertising through SetNetworkUse, which also opens
 * the gate for banner calls. Most requests are passed straight on, and the advertising requests
 * that carry callbacks are answered here when the component is absent. BannerAdsLoader ties the
 * banner to the time its own component is active.
 */
#include "game/services/tavlo_bridge.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/store/preferences.h"
#include "engine/time/time.h"
#include "game/services/analytics_manager.h"
#include "game/services/max_manager.h"
#include "game/services/review_in_app.h"

namespace game {

// These names bind the component references; one left unset makes its getter return null, which
// the forwarding methods check for.
void TavloBridge::Describe(vd::TypeBuilder<TavloBridge>& t) {
  t.Field("_max", &TavloBridge::_max);
  t.Field("analytics", &TavloBridge::analytics);
  t.Field("_reviewInApp", &TavloBridge::_reviewInApp);
  t.Field("promo", &TavloBridge::promo);
}
VD_REGISTER(TavloBridge)

const char* RewardedResultName(RewardedResult result) {
  switch (result) {
    case RewardedResult::Granted:
      return "Granted";
    case RewardedResult::NotAvailable:
      return "NotAvailable";
    case RewardedResult::DisplayFailed:
      return "DisplayFailed";
    case RewardedResult::ClosedEarly:
      return "ClosedEarly";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

namespace {
vd::Preferences& Prefs() { return vd::Engine::Current().Prefs(); }
}  // namespace

// Read from the preferences at every request, so a changed value applies to the next interstitial
// without a restart.
float TavloBridge::TimeShowAds() { return Prefs().GetFloat("TimeShowAds", 45.0f); }
void TavloBridge::TimeShowAds(float seconds) { Prefs().SetFloat("TimeShowAds", seconds); }
float TavloBridge::TimeShowAOA() { return Prefs().GetFloat("TimeShowAOA", 30.0f); }
void TavloBridge::TimeShowAOA(float seconds) { Prefs().SetFloat("TimeShowAOA", seconds); }
int TavloBridge::CanShowAd() { return Prefs().GetInt("CanShowAd", 1); }
void TavloBridge::CanShowAd(int value) { Prefs().SetInt("CanShowAd", value); }

game::MaxManager* TavloBridge::MaxManager() const { return _max.Get(); }
AnalyticsManager* TavloBridge::Analytics() const { return analytics.Get(); }
ReviewInApp* TavloBridge::Review() const { return _reviewInApp.Get(); }

// True only if the component's own object carries a bridge that doesn't hold the slot; an object
// without a bridge gives false.
bool OnDuplicateBridge(const vd::Component& component) {
  const TavloBridge* own = component.GetComponent<TavloBridge>();
  return own && !own->IsServing();
}

void TavloBridge::OnCreate() {
  // A bridge that loses the claim stops here, so its object isn't made to survive scene loads.
  if (!ClaimSlotOrDestroy(this)) return;
  vd::SurviveSceneLoads(&GetObject());
}

void TavloBridge::OnDestroyed() { ReleaseSlot(this); }

void TavloBridge::OnFirstFrame() {
  // Keeps a bridge without the slot from starting the advertising component a second time.
  if (!IsServing()) return;
  vd::Time::SetTargetFrameRate(60);
  SetNetworkUse(0);
}

// Only the first call counts: it stores the value and starts advertising, and later values are
// ignored. The flag is set even when the advertising component is absent, so that error appears
// once.
void TavloBridge::SetNetworkUse(int value) {
  if (_isCallSetNetwork) return;
  _isCallSetNetwork = true;
  _networkUse = value;
  if (game::MaxManager* max = _max.Get()) {
    max->Init();
  } else {
    vd::Log::Error("TavloBridge: no advertising component; advertisements stay off");
  }
}

void TavloBridge::ShowBanner() {
  // A call made before SetNetworkUse is dropped, not kept for later.
  if (!_isCallSetNetwork) return;
  if (game::MaxManager* max = _max.Get()) max->ShowBanner();
}

void TavloBridge::HideBanner() {
  if (!_isCallSetNetwork) return;
  if (game::MaxManager* max = _max.Get()) max->HideBanner();
}

void TavloBridge::ShowInterstitial(ServiceCallback onClose) {
  if (game::MaxManager* max = _max.Get()) {
    max->ShowInterAds(std::move(onClose));
  } else {
    vd::Log::Error("TavloBridge: no advertising component");
    // The caller is waiting for this to carry on, so it is called even though nothing was shown.
    onClose();
  }
}

void TavloBridge::ShowRewarded(RewardedCallback answer) {
  if (game::MaxManager* max = _max.Get()) {
    max->ShowRewardAds(std::move(answer));
  } else {
    vd::Log::Error("TavloBridge: no advertising component");
    // Keeps the promise of one answer per request when there is no component to give it.
    answer(RewardedResult::NotAvailable);
  }
}

// Folds the two callbacks into one result callback and uses the overload above: Granted calls
// onCompleted, and NotAvailable, DisplayFailed and ClosedEarly all call onFailed.
void TavloBridge::ShowRewarded(ServiceCallback onCompleted, ServiceCallback onFailed) {
  ShowRewarded(
      RewardedCallback([onCompleted = std::move(onCompleted), onFailed = std::move(onFailed)](RewardedResult r) {
        if (r == RewardedResult::Granted) {
          onCompleted();
        } else {
          onFailed();
        }
      }));
}

void TavloBridge::LogEvent(const std::string& eventName) {
  if (AnalyticsManager* a = analytics.Get()) {
    a->LogGameEvent(eventName);
  } else {
    vd::Log::Error("TavloBridge: no analytics component; '{}' is not logged", eventName);
  }
}

std::string TavloBridge::GetConfig(const std::string& cfgName) {
  if (AnalyticsManager* a = analytics.Get()) return a->GetConfigData(cfgName);
  // Without an analytics component the caller gets an empty string and no error is logged.
  return {};
}

void TavloBridge::ShowReviewInApp() {
  if (ReviewInApp* r = _reviewInApp.Get()) {
    r->ShowInAppReview();
  } else {
    vd::Log::Error("TavloBridge: no review component");
  }
}

void TavloBridge::SetupCrossPromotion(const std::string& clickUrl, const std::string& imageUrl, vd::Vec2 size,
                                      CrossPromotionPosition position) {
  // Without a promotion component the request is silently ignored, as are ShowPromotion and
  // HidePromotion.
  if (PromotionManager* p = promo.Get()) p->SetupCrossPromotion(clickUrl, imageUrl, size, position);
}

void TavloBridge::ShowPromotion() {
  if (PromotionManager* p = promo.Get()) p->ShowPromotion();
}

void TavloBridge::HidePromotion() {
  if (PromotionManager* p = promo.Get()) p->HidePromotion();
}

// --- BannerAdsLoader ---------------------------------------------------------------------------

VD_REGISTER(BannerAdsLoader)

void BannerAdsLoader::OnFirstFrame() {
  // Asks once, at the first frame; enabling the component again later doesn't repeat the request.
  if (TavloBridge* bridge = TavloBridge::instance()) bridge->ShowBanner();
}

void BannerAdsLoader::OnDisable() {
  // At quit or teardown the bridge may already be gone.
  if (TavloBridge* bridge = TavloBridge::instance()) bridge->HideBanner();
}

}  // namespace game
