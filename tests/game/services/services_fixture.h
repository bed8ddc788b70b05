// Headless runs with the game's services bridge: a scene "Services" holding the bridge object
// as PersistentManagers has it, the project's advertising settings and remote settings, and a
// data folder that may be shared by runs one after another (a player quitting and coming back).
// Frames are 1/64 s long, so that game-clock comparisons are exact.
#pragma once

#include "engine/app/headless.h"
#include "engine/time/clock.h"
#include "fixtures/engine_fixture.h"
#include "game/services/max_manager.h"
#include "game/services/tavlo_bridge.h"
#include "sdk/ads/ad_mediation.h"
#include "sdk/analytics/analytics.h"

#include <functional>
#include <memory>
#include <string>

namespace servicestest {

constexpr double kDt = 1.0 / 64.0;

// The bridge object of content/scenes/PersistentManagers.json, with extra objects after it.
std::string BridgeScene(const std::string& extraObjects = {});

struct RunOptions {
  RunOptions() = default;
  RunOptions(vd::sdk::AdsMode m, std::function<void(vd::Engine&)> before = {}, std::string extra = {},
             bool loadScene = true)
      : mode(m), beforeLoad(std::move(before)), extraObjects(std::move(extra)), load(loadScene) {}

  vd::sdk::AdsMode mode = vd::sdk::AdsMode::Fill;
  // Called after the engine is made and before the scene loads: scripts, switches, files.
  std::function<void(vd::Engine&)> beforeLoad;
  std::string extraObjects;
  bool load = true;
};

class ServicesRun {
 public:
  // A run on its own data folder, or on `data` when given.
  explicit ServicesRun(RunOptions options = {}, const std::filesystem::path& data = {});
  ~ServicesRun();

  vd::Engine& GetEngine() { return _runner->GetEngine(); }
  vd::HeadlessRunner& Runner() { return *_runner; }
  const std::filesystem::path& DataDir() const { return _dataDir; }
  const fixtures::TempDir& Content() const { return _content; }

  game::TavloBridge* Bridge() const { return game::TavloBridge::instance(); }
  game::MaxManager* Max() const;
  vd::sdk::AdMediation& Ads() const;
  vd::sdk::Analytics& Analytics() const;

  void Frames(int n) { _runner->Frames(n, kDt); }
  void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5)); }
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 120) {
    return _runner->RunUntil(done, static_cast<int>(maxSeconds / kDt), kDt);
  }
  // Until the SDK has started and the first interstitial and rewarded advertisements loaded.
  bool WaitForFill();

 private:
  std::unique_ptr<fixtures::TempDir> _ownData;
  std::filesystem::path _dataDir;
  fixtures::TempDir _content;
  std::unique_ptr<vd::HeadlessRunner> _runner;
};

// Fixes the device clock for a test and restores it after.
class FixedDeviceClock {
 public:
  explicit FixedDeviceClock(vd::DateTime now = {2024, 5, 1, 12, 0, 0, 0}) { vd::DeviceClock::SetFixed(now); }
  ~FixedDeviceClock() { vd::DeviceClock::Reset(); }
  void Advance(double seconds) { vd::DeviceClock::Advance(seconds); }
};

}  // namespace servicestest
