// MaxManager: the advertising component of the services bridge. It starts the advertising SDK
// once, keeps one interstitial, one rewarded and one app-open advertisement loaded, retries
// failed loads with a doubling wait (2, 4, ... 64 s, one retry chain per unit), creates the
// banner, paces interstitials on the game clock, shows an app-open advertisement after a
// configured time away (never on the very first request after installation) and reports every
// paid impression to analytics as "ad_impression".
//
// Every request is answered: an interstitial request when the advertisement closes, or at once
// when none is shown; a rewarded request exactly once, granted only when watched to its end.
//
// Deployment settings (SDK key, unit identifiers, the "ad_platform" value) come from a content
// file, "services/ads.json" unless configured otherwise; the key is never logged.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/routine/routine.h"
#include "engine/time/clock.h"
#include "game/services/service_callback.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vd::sdk {
struct AdInfo;
struct AdError;
struct AdReward;
class AdMediation;
}  // namespace vd::sdk

namespace game {

class MaxManager : public vd::Component {
  VD_TYPE(MaxManager, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<MaxManager>& t);
  MaxManager();

  // The wait before retry `attempt` (1, 2, ...): 2^min(6, attempt) seconds of game time.
  static float RetryDelay(int attempt);
  // How long a rewarded advertisement that closed without a reward waits for a late one.
  static constexpr float kLateRewardSeconds = 0.5f;

  void Init();
  void ShowInterAds(ServiceCallback callbackInter);
  void ShowRewardAds(RewardedCallback answer);
  void ShowRewardAds(ServiceCallback callbackEarn, ServiceCallback callbackFail);
  void ShowBanner();
  void HideBanner();
  void ShowAOA();

  // Loads, also as delayed calls by name.
  void LoadInterstitial();
  void LoadRewardedAd();
  void DelayInitBanner();
  void LoadAppOpen();

  // Game-clock time of the last interstitial shown.
  double timeShowAds = 0;

  const std::string& InterstitialUnit() const { return adInterUnitId; }
  const std::string& RewardedUnit() const { return adRewardUnitId; }
  const std::string& BannerUnit() const { return BannerAdUnitId; }
  const std::string& AppOpenUnit() const { return AppOpenAdUnitId; }
  const std::string& AdPlatform() const { return _adPlatform; }
  int RetryAttemptInter() const { return retryAttemptInter; }
  int RetryAttemptReward() const { return retryAttemptReward; }
  int BannerRetryAttempt() const { return bannerRetryAttempt; }
  bool IsInitCalled() const { return _initCalled; }
  bool IsRewardedPending() const { return _rewardPending; }

 protected:
  void OnCreate() override;
  void OnAppPause(bool paused) override;
  void OnDestroyed() override;

 private:
  void ReadSettings();
  void OnSdkInitialized();
  void Subscribe();
  void OnAdRevenuePaidEvent(const std::string& adUnitId, const vd::sdk::AdInfo& impressionData);
  void RetryLater(int& attempt, const char* method);
  void AnswerRewarded(RewardedResult result);
  void AnswerInterstitial();
  vd::Routine IE_WaitForLateReward(uint64_t show);
  vd::sdk::AdMediation* Sdk() const;

  std::string _settings = "services/ads.json";
  std::string _sdkKey;
  std::string _adPlatform;

  // The answer of the rewarded advertisement being shown, and of the interstitial.
  RewardedCallback callbackVideoReward;
  bool _rewardPending = false;
  uint64_t _rewardShow = 0;
  ServiceCallback callbackVideoInter;
  bool _interPending = false;

  std::string adInterUnitId;
  int retryAttemptInter = 0;
  std::string adRewardUnitId;
  int retryAttemptReward = 0;
  std::string BannerAdUnitId;
  int bannerRetryAttempt = 0;
  vd::DateTime _timeStartPause;
  std::string AppOpenAdUnitId;

  bool _initCalled = false;
  bool _sdkReady = false;
  std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace game
