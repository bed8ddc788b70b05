// Remote settings: the override in the data folder (remote_settings.json, read by a fetch)
// and the active cache (remote_settings_active.json, read at start-up), each holding the
// input in turn, read by the analytics stand-in and applied by the game's analytics manager.
// A refused file is named and leaves the cache as it was; what was activated re-loads from
// the cache as it was saved.
#include "fuzz_engine.h"

#include "engine/scene/scene.h"
#include "sdk/analytics/analytics.h"

#include <nlohmann/json.hpp>

namespace {

using vd::sdk::Analytics;

constexpr const char* kGoodCache =
    R"({"NetworkUse": "0", "RateUSOffset": "0", "TimeOffsetShowAOA": "30", "TimeOffsetShowAds": "45"})";

// The values of the cache file, as our own writer left them.
void CheckCacheReads(fuzz::ScratchEngine& scratch) {
  const std::string text = fuzz::ReadFile(scratch.Data() / Analytics::kActiveSettings);
  nlohmann::json cache = nlohmann::json::parse(text, nullptr, false);
  fuzz::Check(cache.is_object(), "the saved cache is not an object: {}", text);
  vd::Engine& engine = scratch.Start();
  vd::LogCapture log;
  Analytics* sdk = engine.Module<Analytics>();
  for (auto& [key, value] : cache.items()) {
    fuzz::Check(value.is_string(), "the cache holds a value that is not a text");
    vd::sdk::RemoteValue v = sdk->GetValue(key);
    fuzz::Check(v.IsRemote() && v.Text() == value.get<std::string>(), "'{}' re-loaded as '{}'", key, v.Text());
  }
  fuzz::Check(log.Count(vd::LogLevel::Warning) == 0, "our own cache was refused");
  scratch.Stop();
}

// The managers started, the fetch and activation run until the game applied them.
void Play(fuzz::ScratchEngine& scratch) {
  fuzz::WriteManagersScene(scratch, "Managers", {"GameConfig", "DataManager", "TavloBridge"});
  vd::Engine& engine = scratch.Start();
  Analytics* sdk = engine.Module<Analytics>();
  fuzz::Check(sdk != nullptr, "no analytics");
  sdk->dependencySeconds = sdk->fetchSeconds = sdk->activateSeconds = 0;
  std::string error;
  fuzz::Check(engine.Scenes().LoadNow("Managers", &error) != nullptr, "the managers did not load: {}", error);
  scratch.Runner().Frames(20);
  scratch.Stop();
}

}  // namespace

VD_FUZZ_TARGET(remote_settings) {
  const std::string_view input = fuzz::Text(data, size);
  {
    // The input as the cache of an earlier run.
    fuzz::ScratchEngine scratch("remote_settings_cache");
    const std::filesystem::path cache = scratch.Data() / Analytics::kActiveSettings;
    scratch.WriteData(Analytics::kActiveSettings, input);
    vd::LogCapture log;
    Play(scratch);
    fuzz::CheckNamed(log, "remote_settings_active.json", "reading the cache");
    // Unless the activation wrote it anew, the cache is still the input.
    if (fuzz::ReadFile(cache) != input) CheckCacheReads(scratch);
  }
  {
    // The input as the override that the fetch reads, over a good cache.
    fuzz::ScratchEngine scratch("remote_settings_override");
    const std::filesystem::path cache = scratch.Data() / Analytics::kActiveSettings;
    scratch.WriteData(Analytics::kActiveSettings, kGoodCache);
    scratch.WriteData(Analytics::kSettingsOverride, input);
    vd::LogCapture log;
    Play(scratch);
    bool refused = false;
    for (auto& line : log.Lines()) refused = refused || line.text.find("fetch failed") != std::string::npos;
    if (refused) {
      fuzz::Check(log.Contains(Analytics::kSettingsOverride), "the refused override is not named");
      fuzz::Check(fuzz::ReadFile(cache) == kGoodCache, "a refused override changed the cache");
    }
    fuzz::Check(fuzz::ReadFile(scratch.Data() / Analytics::kSettingsOverride) == input, "the override was changed");
    CheckCacheReads(scratch);
  }
}
