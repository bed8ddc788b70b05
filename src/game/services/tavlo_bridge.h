// TavloBridge: the one entry point of the game to its platform services: advertisements
// (MaxManager), analytics events and remote settings (AnalyticsManager), the in-app review
// (ReviewInApp) and the cross promotion (PromotionManager). A persistent component with its
// own instance: the first bridge created serves the run and survives scene loads, a later one
// destroys its object (and its service components do nothing). At its first frame it sets the
// frame rate to 60 and starts the advertising SDK. The pacing intervals live in the
// preferences, where the remote settings overwrite them.
//
// BannerAdsLoader: shows the banner at its first frame and hides it when disabled.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/core/singleton.h"
#include "game/services/promotion_manager.h"
#include "game/services/service_callback.h"

#include <string>

namespace game {

class MaxManager;
class AnalyticsManager;
class ReviewInApp;

class TavloBridge : public vd::Component, public InstanceSlot<TavloBridge> {
  VD_TYPE(TavloBridge, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<TavloBridge>& t);

  // The first bridge created; none before it and after it is gone.
  static TavloBridge* instance() { return Registered(); }

  // Interstitial pacing and app-open intervals in seconds, read from the preferences at every
  // read ("TimeShowAds", default 45; "TimeShowAOA", default 30); written without a flush.
  static float TimeShowAds();
  static void TimeShowAds(float seconds);
  static float TimeShowAOA();
  static void TimeShowAOA(float seconds);
  static int CanShowAd();
  static void CanShowAd(int value);

  // Remote "RateUSOffset": 1 makes the rating prompt pay a coin reward; memory only.
  int TypeRate() const { return _typeRate; }
  void TypeRate(int value) { _typeRate = value; }

  game::MaxManager* MaxManager() const;
  AnalyticsManager* Analytics() const;
  ReviewInApp* Review() const;
  PromotionManager* Promotion() const { return promo.Get(); }

  void ShowBanner();
  void HideBanner();
  // `onClose` runs when the interstitial closes, or at once when none is shown.
  void ShowInterstitial(ServiceCallback onClose);
  // One answer per request (granted, or why not); the two-callback form calls `onCompleted`
  // when granted and `onFailed` for every other answer.
  void ShowRewarded(RewardedCallback answer);
  void ShowRewarded(ServiceCallback onCompleted, ServiceCallback onFailed = {});
  void LogEvent(const std::string& eventName);
  std::string GetConfig(const std::string& cfgName);
  void ShowReviewInApp();
  void SetupCrossPromotion(const std::string& clickUrl, const std::string& imageUrl, vd::Vec2 size,
                           CrossPromotionPosition position);
  void ShowPromotion();
  void HidePromotion();
  // The first call starts the advertising SDK; later calls do nothing.
  void SetNetworkUse(int value);
  void RateGame() {}
  void ShareGame() {}

  bool IsCallSetNetwork() const { return _isCallSetNetwork; }
  int NetworkUse() const { return _networkUse; }
  bool IsServing() const { return HoldsSlot(this); }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  int _networkUse = 0;
  bool _isCallSetNetwork = false;
  int _typeRate = 0;
  vd::Ref<game::MaxManager> _max;
  vd::Ref<AnalyticsManager> analytics;
  vd::Ref<ReviewInApp> _reviewInApp;
  vd::Ref<PromotionManager> promo;
};

// True when `component` sits on the object of a bridge that does not serve (a later copy that
// destroys itself), so that its services stay quiet.
bool OnDuplicateBridge(const vd::Component& component);

class BannerAdsLoader : public vd::Component {
  VD_TYPE(BannerAdsLoader, vd::Component)
 protected:
  void OnFirstFrame() override;
  void OnDisable() override;
};

}  // namespace game
