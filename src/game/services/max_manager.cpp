/*
 * Drives the advertising component from SDK events: OnCreate reads the settings, Init registers
 * one handler and starts the SDK, and OnSdkInitialized then subscribes the rest and starts the
 * first loads. After that the load, failure and close handlers keep the units filled, while
 * ShowInterAds and ShowRewardAds park the caller's callback until an event answers it. A pending
 * flag per format guards its parked callback, so the first answer wins and later ones fall
 * through. Handlers hold a weak reference to the component, and OnDestroyed runs the stored
 * removers. Init has to run after the settings are read, since it passes on the key.
 */
#include "game/services/max_manager.h"

#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/serial/json_read.h"
#include "engine/store/preferences.h"
#include "engine/time/time.h"
#include "game/services/analytics_manager.h"
#include "game/services/tavlo_bridge.h"
#include "sdk/ads/ad_mediation.h"
#include "sdk/analytics/analytics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace game {

using vd::sdk::AdError;
using vd::sdk::AdFormat;
using vd::sdk::AdInfo;
using vd::sdk::AdMediation;
using vd::sdk::AdReward;

// The method names registered here are the strings given to CallLater by OnSdkInitialized and,
// through RetryLater, by the failure handlers. Renaming one of these methods means changing both
// places.
void MaxManager::Describe(vd::TypeBuilder<MaxManager>& t) {
  t.Field("_settings", &MaxManager::_settings);
  t.Field("timeShowAds", &MaxManager::timeShowAds);
  t.Method("LoadInterstitial", &MaxManager::LoadInterstitial);
  t.Method("LoadRewardedAd", &MaxManager::LoadRewardedAd);
  t.Method("DelayInitBanner", &MaxManager::DelayInitBanner);
}
VD_REGISTER(MaxManager)

MaxManager::MaxManager() : _timeStartPause(vd::DeviceClock::Now()) {}

// The clamp keeps the exponent within 0 to 6: attempt 1 waits 2 s, attempt 3 waits 8 s, and
// attempt 9 is treated as 6 and waits 64 s.
float MaxManager::RetryDelay(int attempt) { return std::pow(2.0f, static_cast<float>(std::clamp(attempt, 0, 6))); }

AdMediation* MaxManager::Sdk() const { return AdMediation::Current(); }

// --- settings and start ------------------------------------------------------------------------

void MaxManager::OnCreate() { ReadSettings(); }

// Fills the key, the platform value and the unit identifiers. If the file can't be read or isn't
// an object, they all keep their initial empty strings; a single missing entry leaves just that
// one empty.
void MaxManager::ReadSettings() {
  std::string error;
  auto text = vd::Engine::Current().Assets().ReadText(_settings, error);
  if (!text) {
    vd::Log::Error("MaxManager: no advertising settings '{}' ({}); no advertisement will load", _settings, error);
    return;
  }
  const nlohmann::json j = vd::ReadJson(*text).value;
  auto read = [&](const char* key) -> std::string {
    // The contains test has to come before the subscript, because indexing a const JSON object
    // with an absent key is undefined behaviour.
    if (j.is_object() && j.contains(key) && j[key].is_string()) return j[key].get<std::string>();
    vd::Log::Error("MaxManager: the advertising settings '{}' lack \"{}\"", _settings, key);
    return {};
  };
  // Leaving here gives one clear error instead of six "lack" messages, one for each key below.
  if (!j.is_object()) {
    vd::Log::Error("MaxManager: the advertising settings '{}' are not a JSON object", _settings);
    return;
  }
  _sdkKey = read("sdkKey");
  _adPlatform = read("adPlatform");
  adInterUnitId = read("interstitial");
  adRewardUnitId = read("rewarded");
  BannerAdUnitId = read("banner");
  AppOpenAdUnitId = read("appOpen");
}

void MaxManager::Init() {
  if (_initCalled) return;
  // Set before the SDK is looked up, so a build without one logs the error once however often Init
  // is called.
  _initCalled = true;
  AdMediation* sdk = Sdk();
  if (!sdk) {
    vd::Log::Error("MaxManager: this build has no advertising SDK");
    return;
  }
  vd::Ref<MaxManager> self(this);
  // Registered before Initialize, so an initialization reported during that call still finds its
  // handler.
  auto id = sdk->OnInitialized.Add([self] {
    if (MaxManager* m = self.Get()) m->OnSdkInitialized();
  });
  _unsubscribe.push_back([sdk, id] { sdk->OnInitialized.Remove(id); });
  sdk->SetSdkKey(_sdkKey);
  sdk->Initialize();
}

void MaxManager::OnDestroyed() {
  // The SDK lives as long as the engine, which destroys its objects first.
  for (auto& off : _unsubscribe) off();
  _unsubscribe.clear();
}

void MaxManager::OnSdkInitialized() {
  // A repeated initialized event must not reach Subscribe again: doubled handlers would count each
  // failed load twice and report revenue twice.
  if (_sdkReady) return;
  _sdkReady = true;
  // Comes before the loads so that their first result, success or failure, already has a handler.
  Subscribe();
  LoadInterstitial();
  LoadRewardedAd();
  CallLater("DelayInitBanner", 0.5f);
  LoadAppOpen();
}

// Adds a handler that reaches this component while it lives, and forgets it with it.
#define VD_SUBSCRIBE(event, lambda)                       \
  do {                                                    \
    auto& ev = (event);                                   \
    auto id = ev.Add(lambda);                             \
    _unsubscribe.push_back([&ev, id] { ev.Remove(id); }); \
  } while (false)

// Events arrive per format, not per unit, so the load and display handlers compare the unit with
// their own before acting. Each subscription also stores its remover in _unsubscribe.
void MaxManager::Subscribe() {
  AdMediation* sdk = Sdk();
  vd::Ref<MaxManager> self(this);
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::MediumRectangle}) {
    VD_SUBSCRIBE(sdk->Events(f).RevenuePaid, [self](const std::string& unit, const AdInfo& info) {
      if (MaxManager* m = self.Get()) m->OnAdRevenuePaidEvent(unit, info);
    });
  }

  vd::sdk::AdEvents& inter = sdk->Events(AdFormat::Interstitial);
  VD_SUBSCRIBE(inter.Loaded, [self](const std::string& unit, const AdInfo&) {
    MaxManager* m = self.Get();
    // A successful load ends the series of failures, so the next failure waits 2 s again.
    if (m && unit == m->adInterUnitId) m->retryAttemptInter = 0;
  });
  VD_SUBSCRIBE(inter.LoadFailed, [self](const std::string& unit, const AdError&) {
    MaxManager* m = self.Get();
    // The counter is passed by reference: RetryLater raises this format's own count.
    if (m && unit == m->adInterUnitId) m->RetryLater(m->retryAttemptInter, "LoadInterstitial");
  });
  VD_SUBSCRIBE(inter.DisplayFailed, [self](const std::string& unit, const AdError&, const AdInfo&) {
    MaxManager* m = self.Get();
    if (!m || unit != m->adInterUnitId) return;
    // Nothing was shown: the caller is answered as if none had been due.
    m->AnswerInterstitial();
    m->LoadInterstitial();
  });
  VD_SUBSCRIBE(inter.Hidden, [self](const std::string& unit, const AdInfo&) {
    MaxManager* m = self.Get();
    if (!m || unit != m->adInterUnitId) return;
    vd::Log::Info("Ads Hidden");
    m->AnswerInterstitial();
    m->LoadInterstitial();
  });

  vd::sdk::AdEvents& reward = sdk->Events(AdFormat::Rewarded);
  VD_SUBSCRIBE(reward.Loaded, [self](const std::string& unit, const AdInfo&) {
    MaxManager* m = self.Get();
    if (m && unit == m->adRewardUnitId) m->retryAttemptReward = 0;
  });
  VD_SUBSCRIBE(reward.LoadFailed, [self](const std::string& unit, const AdError&) {
    MaxManager* m = self.Get();
    if (m && unit == m->adRewardUnitId) m->RetryLater(m->retryAttemptReward, "LoadRewardedAd");
  });
  VD_SUBSCRIBE(reward.DisplayFailed, [self](const std::string& unit, const AdError&, const AdInfo&) {
    MaxManager* m = self.Get();
    if (!m || unit != m->adRewardUnitId) return;
    m->AnswerRewarded(RewardedResult::DisplayFailed);
    m->LoadRewardedAd();
  });
  VD_SUBSCRIBE(reward.RewardReceived, [self](const std::string& unit, const AdReward&, const AdInfo&) {
    MaxManager* m = self.Get();
    if (!m || unit != m->adRewardUnitId) return;
    vd::Log::Info("Ads Reward Earn");
    // This clears _rewardPending, so a Hidden event that follows starts no late-reward wait and
    // cannot turn the grant into ClosedEarly.
    m->AnswerRewarded(RewardedResult::Granted);
  });
  VD_SUBSCRIBE(reward.Hidden, [self](const std::string& unit, const AdInfo&) {
    MaxManager* m = self.Get();
    if (!m || unit != m->adRewardUnitId) return;
    vd::Log::Info("Ads Reward Hidden");
    // Closed without a reward so far; a reward that some networks report just after the
    // close still counts, so the answer waits a moment for it.
    if (m->_rewardPending) m->StartRoutine(m->IE_WaitForLateReward(m->_rewardShow));
    m->LoadRewardedAd();
  });

  vd::sdk::AdEvents& banner = sdk->Events(AdFormat::Banner);
  VD_SUBSCRIBE(banner.Loaded, [self](const std::string& unit, const AdInfo&) {
    MaxManager* m = self.Get();
    if (!m || unit != m->BannerAdUnitId) return;
    m->bannerRetryAttempt = 0;
    vd::Log::Info("Banner Loaded:{}", unit);
  });
  VD_SUBSCRIBE(banner.LoadFailed, [self](const std::string& unit, const AdError& error) {
    MaxManager* m = self.Get();
    if (!m || unit != m->BannerAdUnitId) return;
    vd::Log::Info("Banner failed to load with error code: {}", error.message);
    vd::Log::Info("Load Banner Fail:{}", unit);
    m->RetryLater(m->bannerRetryAttempt, "DelayInitBanner");
  });

  // A failed load isn't retried for this format; ShowAOA asks for a new load when it finds nothing
  // ready.
  VD_SUBSCRIBE(sdk->Events(AdFormat::AppOpen).Hidden, [self](const std::string& unit, const AdInfo&) {
    MaxManager* m = self.Get();
    if (m && unit == m->AppOpenAdUnitId) m->LoadAppOpen();
  });
}

#undef VD_SUBSCRIBE

// --- loads and retries ------------------------------------------------------------------------

void MaxManager::RetryLater(int& attempt, const char* method) {
  // Counted before the delay is computed, so the first failure takes the count from 0 to 1 and
  // waits 2 s, the second 4 s. The count also rises when a retry is already waiting, but that
  // retry keeps its delay.
  ++attempt;
  // One chain per unit: a retry already waiting is the one that will load.
  if (IsCallPending(method)) return;
  CallLater(method, RetryDelay(attempt));
}

void MaxManager::LoadInterstitial() {
  if (IsCallPending("LoadInterstitial")) return;  // the waiting retry will load it
  if (AdMediation* sdk = Sdk()) sdk->Load(AdFormat::Interstitial, adInterUnitId);
}

void MaxManager::LoadRewardedAd() {
  // Covers reloads after a close and requests from ShowRewardAds: neither may cut short the wait
  // that a failed load has set.
  if (IsCallPending("LoadRewardedAd")) return;
  if (AdMediation* sdk = Sdk()) sdk->Load(AdFormat::Rewarded, adRewardUnitId);
}

void MaxManager::LoadAppOpen() {
  if (AdMediation* sdk = Sdk()) sdk->Load(AdFormat::AppOpen, AppOpenAdUnitId);
}

// Used both for the first creation, half a second after the SDK is ready, and for each retry, so a
// retry repeats the whole set-up. The width is the screen width at the time of the call.
void MaxManager::DelayInitBanner() {
  AdMediation* sdk = Sdk();
  if (!sdk) return;
  sdk->CreateBanner(BannerAdUnitId, vd::sdk::BannerPosition::BottomCenter);
  sdk->SetBannerExtraParameter(BannerAdUnitId, "adaptive_banner", "false");
  sdk->SetBannerBackgroundColor(BannerAdUnitId, vd::Color{0, 0, 0, 1});
  sdk->SetBannerWidth(BannerAdUnitId, static_cast<float>(vd::Engine::Current().GetInput().ScreenWidth()));
}

// --- interstitial -----------------------------------------------------------------------------

void MaxManager::AnswerInterstitial() {
  // Makes a second close or failure event harmless: once the answer is given, nothing is left to
  // call.
  if (!_interPending) return;
  _interPending = false;
  // The callback is moved out and the flag is already cleared before it runs, so it may request
  // another interstitial from inside without its new callback being overwritten.
  ServiceCallback answer = std::move(callbackVideoInter);
  callbackVideoInter = {};
  answer();
}

// Either parks the callback until the advertisement closes or fails to display, or calls it before
// returning.
void MaxManager::ShowInterAds(ServiceCallback callbackInter) {
  AdMediation* sdk = Sdk();
  // One interstitial at a time: a request while one plays is answered at once.
  if (!sdk || _interPending) {
    callbackInter();
    return;
  }
  double now = vd::Time::Now();
  // The gap must be strictly longer than the setting. With the default of 45 s and the last one
  // shown at 100, a request at 140 is answered at once and one at 146 may show. As timeShowAds
  // starts at 0, the first interstitial also waits for the clock to pass the gap.
  if (now - timeShowAds > TavloBridge::TimeShowAds()) {
    if (sdk->IsReady(AdFormat::Interstitial, adInterUnitId)) {
      // Measured from the start of the display, so the time spent watching counts towards the next
      // gap.
      timeShowAds = now;
      sdk->Show(AdFormat::Interstitial, adInterUnitId);
      callbackVideoInter = std::move(callbackInter);
      _interPending = true;
      if (TavloBridge* bridge = TavloBridge::instance(); bridge && bridge->Analytics()) {
        bridge->Analytics()->LogGameEvent("watch_inter_ads");
      }
      return;
    }
    // Nothing was ready. The pacing time stays as it was, so the next request can show as soon as
    // this load succeeds.
    LoadInterstitial();
  }
  callbackInter();
}

// --- rewarded ---------------------------------------------------------------------------------

void MaxManager::AnswerRewarded(RewardedResult result) {
  // A late reward and the end of the wait can both arrive for one show; whichever comes first
  // gives the answer.
  if (!_rewardPending) return;
  _rewardPending = false;
  RewardedCallback answer = std::move(callbackVideoReward);
  callbackVideoReward = {};
  answer(result);
}

// Waits out the grace period after a close. Until it ends _rewardPending stays true, so a new
// rewarded request in that time gets NotAvailable.
vd::Routine MaxManager::IE_WaitForLateReward(uint64_t show) {
  co_await vd::WaitRealSeconds(kLateRewardSeconds);
  // The show number ties the wait to its own advertisement. If show 4 gets its late reward and
  // show 5 starts before the wait ends, _rewardShow is 5 and the old wait must not close it.
  if (_rewardPending && _rewardShow == show) AnswerRewarded(RewardedResult::ClosedEarly);
}

void MaxManager::ShowRewardAds(RewardedCallback answer) {
  AdMediation* sdk = Sdk();
  if (!sdk || _rewardPending) {
    // One rewarded advertisement at a time; the one playing keeps its own answer.
    answer(RewardedResult::NotAvailable);
    return;
  }
  if (sdk->IsReady(AdFormat::Rewarded, adRewardUnitId)) {
    sdk->Show(AdFormat::Rewarded, adRewardUnitId);
    callbackVideoReward = std::move(answer);
    _rewardPending = true;
    ++_rewardShow;
    return;
  }
  // Asks for a load so that a later request can succeed; this one is answered without waiting for
  // it.
  LoadRewardedAd();
  answer(RewardedResult::NotAvailable);
}

void MaxManager::ShowRewardAds(ServiceCallback callbackEarn, ServiceCallback callbackFail) {
  // Every result other than Granted goes to the failure callback, so exactly one of the two is
  // called. Calling them from this non-mutable lambda works because OwnedCallback's call operator
  // is const.
  ShowRewardAds(RewardedCallback([earn = std::move(callbackEarn), fail = std::move(callbackFail)](RewardedResult r) {
    if (r == RewardedResult::Granted) {
      earn();
    } else {
      fail();
    }
  }));
}

// --- banner -----------------------------------------------------------------------------------

void MaxManager::ShowBanner() {
  if (AdMediation* sdk = Sdk()) sdk->ShowBanner(BannerAdUnitId);
}

void MaxManager::HideBanner() {
  if (AdMediation* sdk = Sdk()) sdk->HideBanner(BannerAdUnitId);
}

// --- app open ---------------------------------------------------------------------------------

void MaxManager::ShowAOA() {
  vd::Preferences& prefs = vd::Engine::Current().Prefs();
  // The stored 1 marks that an earlier request has been made, in this run or a previous one.
  if (prefs.GetInt("ShowAOA", 0) == 1) {
    AdMediation* sdk = Sdk();
    if (!sdk) return;
    if (sdk->IsReady(AdFormat::AppOpen, AppOpenAdUnitId)) {
      sdk->Show(AdFormat::AppOpen, AppOpenAdUnitId);
    } else {
      // Nothing is shown this time; the load serves the next return to the game.
      LoadAppOpen();
    }
    return;
  }
  // The very first request after installation shows nothing.
  prefs.SetInt("ShowAOA", 1);
  // Written out at once, so the next run sees the flag even if the application is ended soon
  // after.
  prefs.Save();
}

void MaxManager::OnAppPause(bool paused) {
  // A pause that our own full-screen advertisement causes is not time away from the game.
  if (AdMediation* sdk = Sdk(); sdk && sdk->IsShowingFullScreen()) return;
  vd::DateTime now = vd::DeviceClock::Now();
  if (paused) {
    _timeStartPause = now;
    return;
  }
  // Whole seconds plus a signed millisecond part. Leaving at 10.900 and returning at 41.100 gives
  // 31 + (100 - 900) / 1000 = 30.2 s, just over the default limit of 30.
  double away = static_cast<double>(now.ToSeconds() - _timeStartPause.ToSeconds()) +
                (now.millisecond - _timeStartPause.millisecond) / 1000.0;
  if (away > TavloBridge::TimeShowAOA()) ShowAOA();
}

// --- revenue ----------------------------------------------------------------------------------

void MaxManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& impressionData) {
  (void)adUnitId;
  vd::sdk::Analytics* analytics = vd::sdk::Analytics::Current();
  if (!analytics) return;
  // The unit name comes from the impression data rather than from the event's unit argument.
  analytics->LogEvent("ad_impression", {
                                           {"ad_platform", _adPlatform},
                                           {"ad_source", impressionData.networkName},
                                           {"ad_unit_name", impressionData.unitId},
                                           {"ad_format", impressionData.formatLabel},
                                           {"value", impressionData.revenue},
                                           {"currency", std::string("USD")},
                                       });
}

}  // namespace game
