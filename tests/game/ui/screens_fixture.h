// Headless runs of the screens between duels against the project's own records: a scene with
// the managers of PersistentManagers that the screens reach (the data manager, the catalogs,
// the services bridge, the audio), then a scene of the test's own with a canvas, a panel
// manager and the screens under test. The game flow's calls (start, reload, the bonus coins)
// are counted. The device clock is fixed; frames are 1/64 s long, so that game-time sums are
// exact.
#pragma once

#include "engine/app/headless.h"
#include "engine/object/scene_object.h"
#include "engine/time/clock.h"
#include "fixtures/engine_fixture.h"
#include "game/data/data_manager.h"
#include "game/data/save_data.h"
#include "game/ui/ui_manager.h"
#include "sdk/ads/ad_mediation.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace screenstest {

constexpr double kDt = 1.0 / 64.0;

struct ScreensOptions {
  // Objects placed under the panel manager's canvas (JSON objects).
  std::vector<std::string> canvasObjects;
  // Objects of the test scene beside the canvas.
  std::vector<std::string> sceneObjects;
  vd::DateTime now{2024, 5, 1, 12, 0, 0, 0};
  vd::sdk::AdsMode ads = vd::sdk::AdsMode::Fill;
  unsigned seed = 7;
  // Coins picked up on the bonus level, as the level controller would tell.
  int coinBonus = 0;
  // Runs after the managers loaded and before the screens load (coins, level, owned items).
  std::function<void(game::DataManager&)> before;
};

// A prefab instance: {"id": id, "prefab": path} with extra keys.
std::string Instance(const std::string& id, const std::string& prefab, const std::string& extra = {});

class ScreensRun {
 public:
  explicit ScreensRun(ScreensOptions options = {});
  ~ScreensRun();

  vd::Engine& GetEngine() { return _runner->GetEngine(); }
  vd::HeadlessRunner& Runner() { return *_runner; }
  bool Loaded() const { return _loaded; }

  game::DataManager& Data() { return *game::DataManager::I; }
  game::UIManager& UI() { return *game::UIManager::I; }
  vd::sdk::AdMediation& Ads();
  // The next rewarded advertisement shown: watched to its end, closed early, or failing.
  void NextRewarded(vd::sdk::ShowOutcome outcome);
  // Until the rewarded advertisement is loaded; false when it never is.
  bool WaitForRewarded();
  // Events logged to analytics so far, by name.
  int Logged(const std::string& event) const;

  void Frames(int n) { _runner->Frames(n, kDt); }
  void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5)); }
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30) {
    return _runner->RunUntil(done, static_cast<int>(maxSeconds / kDt), kDt);
  }

  // The first object with this name; "a/b" walks down by names from an object "a".
  vd::SceneObject* Find(const std::string& name) const;
  template <class T>
  T* Get(const std::string& name) const {
    vd::SceneObject* o = Find(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  bool IsShown(const std::string& name) const;
  // Taps the centre of the object's rectangle as a finger would; false when it is not shown.
  bool Tap(const std::string& name);
  std::string TextOf(const std::string& name) const;

  // The progress record as stored now.
  std::optional<game::SaveData> Stored() const;

  // What the screens asked of the game flow.
  int starts = 0;
  int reloads = 0;
  int inGameHidden = 0;
  // Game time of the last reload request.
  double reloadAt = -1;

 private:
  fixtures::TempDir _data;
  fixtures::TempDir _content;
  std::unique_ptr<vd::HeadlessRunner> _runner;
  bool _loaded = false;
};

}  // namespace screenstest
