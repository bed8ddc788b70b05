// Headless runs of the meta screens against the project's own records: a scene "MetaManagers"
// with the data manager, the catalogs and the services bridge of PersistentManagers (nothing
// else of it, so no scene loader starts a level), then a scene of the test's own with a canvas,
// a panel manager and the screens under test. The device clock is fixed for the run; frames
// are 1/64 s long, so that game-time sums are exact.
#pragma once

#include "engine/app/headless.h"
#include "engine/object/scene_object.h"
#include "engine/store/preferences.h"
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

namespace metatest {

constexpr double kDt = 1.0 / 64.0;

struct MetaOptions {
  // Objects of the test scene placed under the panel manager's canvas (JSON objects).
  std::vector<std::string> canvasObjects;
  // Objects of the test scene beside the canvas.
  std::vector<std::string> sceneObjects;
  vd::DateTime now{2024, 5, 1, 12, 0, 0, 0};
  vd::sdk::AdsMode ads = vd::sdk::AdsMode::Fill;
  // Short advertisements, quick loads and start; false keeps the mode's own (slow's are slow).
  bool quickAds = true;
  unsigned seed = 7;
  // Runs after the managers loaded and before the test scene loads (coins, level, owned items).
  std::function<void(game::DataManager&)> before;
  // The data folder of an earlier run, to go on from it (a player coming back).
  std::filesystem::path data;
  // Further managers of PersistentManagers to keep, by component type ("AudioManager").
  std::vector<std::string> moreManagers;
};

// A prefab instance under the canvas: {"id": id, "prefab": path} with extra keys.
std::string Instance(const std::string& id, const std::string& prefab, const std::string& extra = {});

class MetaRun {
 public:
  explicit MetaRun(MetaOptions options = {});
  ~MetaRun();

  vd::Engine& GetEngine() { return _runner->GetEngine(); }
  vd::HeadlessRunner& Runner() { return *_runner; }
  const std::filesystem::path& DataDir() const { return _dataDir; }
  bool Loaded() const { return _loaded; }

  game::DataManager& Data() { return *game::DataManager::I(); }
  game::UIManager& UI() { return *game::UIManager::I(); }
  vd::Preferences& Prefs();
  vd::sdk::AdMediation& Ads();
  // The advertising stand-in's rewarded unit: the next show is watched to its end, or closed early.
  void NextRewarded(bool watched);
  // Rewarded advertisements that were put on the screen so far.
  int RewardedShown();
  // Until the rewarded advertisement is loaded.
  bool WaitForRewarded();

  void Frames(int n) { _runner->Frames(n, kDt); }
  void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5)); }
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 60) {
    return _runner->RunUntil(done, static_cast<int>(maxSeconds / kDt), kDt);
  }

  // The first object with this name (a path "a/b" walks down by names from an object "a").
  vd::SceneObject* Find(const std::string& name) const;
  template <class T>
  T* Get(const std::string& name) const {
    vd::SceneObject* o = Find(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Taps the centre of the object's rectangle as a finger would; false when it is not there.
  bool Tap(const std::string& name);
  std::string TextOf(const std::string& name) const;

  // Analytics events of this name logged so far.
  int Events(const std::string& name) const;

  // The progress record as stored now.
  std::optional<game::SaveData> Stored() const;

 private:
  std::unique_ptr<fixtures::TempDir> _ownData;
  std::filesystem::path _dataDir;
  fixtures::TempDir _content;
  std::unique_ptr<vd::HeadlessRunner> _runner;
  bool _loaded = false;
};

}  // namespace metatest
