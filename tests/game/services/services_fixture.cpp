/*
 * Builds a headless engine around one scene that holds the services bridge, and gives tests access
 * to the simulated SDKs behind it. The constructor prepares the folders, starts the engine,
 * applies the test's settings and only then loads the scene, because the services start with it.
 * Tests then advance the run and read the SDKs' records.
 */
#include "services_fixture.h"

#include "engine/scene/scene.h"

namespace servicestest {

std::string BridgeScene(const std::string& extraObjects) {
  // All components share one object, so each of the bridge's references names that object's id.
  return R"({"objects": [
    {"id": "TavloBridge", "components": [
      {"type": "TavloBridge", "_max": "TavloBridge", "analytics": "TavloBridge", "_reviewInApp": "TavloBridge",
       "promo": "TavloBridge"},
      {"type": "MaxManager", "_settings": "services/ads.json"},
      {"type": "AnalyticsManager"},
      {"type": "ReviewInApp"},
      {"type": "PromotionManager"}]})" +
         (extraObjects.empty() ? std::string() : ",\n" + extraObjects) + "]}";
}

ServicesRun::ServicesRun(RunOptions options, const std::filesystem::path& data) : _content("services-content") {
  if (data.empty()) {
    _ownData = std::make_unique<fixtures::TempDir>("services-data");
    _dataDir = _ownData->Path();
  } else {
    _dataDir = data;
  }
  vd::EngineConfig config;
  config.dataDir = _dataDir;
  // Comes before the default folders, so a file a test writes here is found first.
  config.contentDirs.push_back(_content.Path());
  for (auto& d : vd::EngineConfig::DefaultContentDirs()) config.contentDirs.push_back(d);
  config.seed = 7;
  _runner = std::make_unique<vd::HeadlessRunner>(config);
  Ads().SetMode(options.mode);
  if (options.beforeLoad) options.beforeLoad(GetEngine());
  _content.Write("scenes/Services.json", BridgeScene(options.extraObjects));
  if (options.load) {
    auto op = GetEngine().Scenes().LoadAsync("Services");
    _runner->RunUntil([&] { return op->IsDone(); }, 10, kDt);
  }
}

// The engine goes before the temporary folders, which are members and still exist while this body
// runs.
ServicesRun::~ServicesRun() { _runner.reset(); }

game::MaxManager* ServicesRun::Max() const {
  game::TavloBridge* b = Bridge();
  return b ? b->MaxManager() : nullptr;
}

vd::sdk::AdMediation& ServicesRun::Ads() const { return *vd::sdk::AdMediation::Current(); }
vd::sdk::Analytics& ServicesRun::Analytics() const { return *vd::sdk::Analytics::Current(); }

bool ServicesRun::WaitForFill() {
  return RunUntil([&] {
    // Looked up on each pass, as it is null until the bridge exists.
    game::MaxManager* m = Max();
    return m && Ads().IsInitialized() && Ads().IsReady(vd::sdk::AdFormat::Interstitial, m->InterstitialUnit()) &&
           Ads().IsReady(vd::sdk::AdFormat::Rewarded, m->RewardedUnit());
  });
}

}  // namespace servicestest
