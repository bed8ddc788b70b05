// AnalyticsManager: the analytics component of the services bridge. At its first frame the
// analytics SDK checks its dependencies; the answer continues on the SDK's background thread,
// which logs the standard app-open event and starts the remote-settings fetch. The fetch's end
// comes back on the main thread: once the fetched values are active they are applied to the
// bridge (the two pacing intervals, stored in the preferences; the rating reward switch; the
// network use). A value that is missing, not a whole number or out of range (an interval not
// positive, a switch negative) keeps the current one. It also logs the game's named events, without parameters.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace vd::sdk {
class Analytics;
template <class T>
class SdkTask;
}  // namespace vd::sdk

namespace game {

class AnalyticsManager : public vd::Component {
  VD_TYPE(AnalyticsManager, vd::Component)
 public:
  static constexpr int kStatusUnknown = 7;

  // The result of the dependency check once it completed (0: available); written on the
  // SDK's background thread.
  int GetDependencyStatus() const { return _shared->dependencyStatus.load(); }

  void LogGameEvent(const std::string& eventName);
  std::string GetConfigData(const std::string& cfgName);

  void FetchDataAsync();
  void FetchComplete(const vd::sdk::SdkTask<bool>& task);
  void GetData();

 protected:
  void OnFirstFrame() override;

 private:
  // What the background continuation may touch: the SDK and this, never the component.
  struct Shared {
    std::atomic<int> dependencyStatus{kStatusUnknown};
  };
  static void StartFetch(vd::sdk::Analytics* sdk, vd::Ref<AnalyticsManager> self);
  // The remote whole number of `key` when it is at least `least`, else false (with a warning
  // when the value is there but bad).
  static bool UsableRemote(vd::sdk::Analytics& sdk, const char* key, int64_t least, int64_t& out);

  std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
};

}  // namespace game
