/*
 * Carries the remote settings from the SDK to the bridge in a chain of continuations: dependency
 * check, fetch, activation, then GetData. The first continuation runs on a background thread and
 * must not touch the component. The later ones run on the main thread and look the component up
 * through a Ref, so the chain ends quietly if it is gone. The dependency status crosses threads as
 * an atomic in a shared block.
 */
#include "game/services/analytics_manager.h"

#include "engine/core/log.h"
#include "game/services/tavlo_bridge.h"
#include "sdk/analytics/analytics.h"

namespace game {

using vd::sdk::Analytics;
using vd::sdk::DependencyStatus;
using vd::sdk::FetchFailure;
using vd::sdk::FetchStatus;
using vd::sdk::SdkTask;

VD_REGISTER(AnalyticsManager)

void AnalyticsManager::OnFirstFrame() {
  if (OnDuplicateBridge(*this)) return;
  Analytics* sdk = Analytics::Current();
  if (!sdk) {
    vd::Log::Error("AnalyticsManager: this build has no analytics SDK");
    return;
  }
  // The copied shared_ptr keeps the status block alive for the background write even when the
  // component has been destroyed by then.
  std::shared_ptr<Shared> shared = _shared;
  vd::Ref<AnalyticsManager> self(this);
  sdk->CheckAndFixDependencies().ThenInBackground([sdk, shared, self](const SdkTask<DependencyStatus>& task) {
    // Background thread: only the SDK, the log and the shared status.
    DependencyStatus status = task.Result();
    shared->dependencyStatus.store(static_cast<int>(status));
    if (status == DependencyStatus::Available) {
      sdk->LogEvent(Analytics::kAppOpenEvent);
      // self is only passed along on this thread; Get is called in the fetch's main-thread
      // continuation.
      StartFetch(sdk, self);
    } else {
      vd::Log::Error("AnalyticsManager: not all dependencies of the analytics SDK could be resolved: {}",
                     vd::sdk::DependencyStatusName(status));
    }
  });
}

// Starts a fetch directly, without the dependency check that OnFirstFrame goes through first.
void AnalyticsManager::FetchDataAsync() {
  if (Analytics* sdk = Analytics::Current()) StartFetch(sdk, vd::Ref<AnalyticsManager>(this));
}

void AnalyticsManager::StartFetch(Analytics* sdk, vd::Ref<AnalyticsManager> self) {
  vd::Log::Info("Fetching data...");
  // A cache expiration of zero: stored values never stand in for a fetch.
  sdk->Fetch(0).ThenOnMainThread([self](const SdkTask<bool>& task) {
    if (AnalyticsManager* m = self.Get()) m->FetchComplete(task);
  });
}

void AnalyticsManager::FetchComplete(const SdkTask<bool>& task) {
  if (task.IsCancelled()) {
    vd::Log::Info("Fetch canceled.");
  } else if (task.IsFaulted()) {
    vd::Log::Info("Fetch encountered an error.");
  } else if (task.IsCompleted()) {
    vd::Log::Info("Fetch completed successfully!");
  }
  // The task's state is only logged; what happens next depends on the SDK's own record of the last
  // fetch.
  Analytics* sdk = Analytics::Current();
  if (!sdk) return;
  vd::sdk::FetchInfo info = sdk->LastFetch();
  switch (info.lastStatus) {
    case FetchStatus::Success: {
      // The values are read once they are active, so that this run's fetch is the one applied.
      vd::Ref<AnalyticsManager> self(this);
      sdk->Activate().ThenOnMainThread([self](const SdkTask<bool>&) {
        if (AnalyticsManager* m = self.Get()) m->GetData();
      });
      break;
    }
    case FetchStatus::Failure:
      if (info.failure == FetchFailure::Throttled) {
        char buffer[32];
        vd::Log::Info("Fetch throttled until {}", info.throttledUntil.Format(buffer));
      } else if (info.failure == FetchFailure::Error) {
        vd::Log::Info("Fetch failed for unknown reason");
      }
      break;
    case FetchStatus::Pending:
      vd::Log::Info("Latest Fetch call still pending.");
      break;
    case FetchStatus::NoFetchYet:
      break;
  }
}

// A value that is not remote is refused without a warning, and out is written only on success.
// With least at 1, a remote "30" gives 30, while "0" is refused with a warning.
bool AnalyticsManager::UsableRemote(Analytics& sdk, const char* key, int64_t least, int64_t& out) {
  vd::sdk::RemoteValue v = sdk.GetValue(key);
  if (!v.IsRemote()) return false;
  int64_t n = 0;
  if (!v.ToInt64(n) || n < least) {
    vd::Log::Warning(
        "AnalyticsManager: remote \"{}\" is '{}', not a whole number of at least {}; the current value stays", key,
        v.Text(), least);
    return false;
  }
  out = n;
  return true;
}

void AnalyticsManager::GetData() {
  Analytics* sdk = Analytics::Current();
  TavloBridge* bridge = TavloBridge::instance();
  if (!sdk || !bridge) {
    vd::Log::Warning("AnalyticsManager: no services bridge; the remote settings are not applied");
    return;
  }
  // One variable can serve all four calls because it is read only after UsableRemote has returned
  // true and written it.
  int64_t v = 0;
  // The intervals must be positive (a zero would drop the pacing); the two switches are 0 by
  // default, so a 0 changes nothing.
  if (UsableRemote(*sdk, "TimeOffsetShowAds", 1, v)) TavloBridge::TimeShowAds(static_cast<float>(v));
  if (UsableRemote(*sdk, "TimeOffsetShowAOA", 1, v)) TavloBridge::TimeShowAOA(static_cast<float>(v));
  if (UsableRemote(*sdk, "RateUSOffset", 0, v)) bridge->TypeRate(static_cast<int32_t>(static_cast<uint32_t>(v)));
  if (UsableRemote(*sdk, "NetworkUse", 0, v)) bridge->SetNetworkUse(static_cast<int32_t>(static_cast<uint32_t>(v)));
  vd::Log::Info("AnalyticsManager: remote settings applied (TimeShowAds {}, TimeShowAOA {}, TypeRate {})",
                TavloBridge::TimeShowAds(), TavloBridge::TimeShowAOA(), bridge->TypeRate());
}

void AnalyticsManager::LogGameEvent(const std::string& eventName) {
  if (Analytics* sdk = Analytics::Current()) sdk->LogEvent(eventName);
}

// Unlike UsableRemote, this returns the text without asking whether the value is remote. With no
// SDK the result is an empty string.
std::string AnalyticsManager::GetConfigData(const std::string& cfgName) {
  if (Analytics* sdk = Analytics::Current()) return sdk->GetValue(cfgName).Text();
  return {};
}

}  // namespace game
