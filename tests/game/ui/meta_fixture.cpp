/*
 * Builds a headless game run in two stages and then drives it as a player would. The constructor
 * writes two scenes into a temporary content folder, one filtered from the project's managers and
 * one put together from the test's JSON strings, and loads them in that order with the test's hook
 * in between, so the screens start on prepared data. The other methods send touches, script and
 * count advertisements, and read back texts, events and the save on disk. The game's statics and
 * the device clock are shared by the whole process, so one run should end before the next begins.
 */
#include "meta_fixture.h"

#include "engine/asset/asset_store.h"
#include "engine/object/object_system.h"
#include "engine/scene/scene.h"
#include "engine/store/save_file_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/static.h"
#include "game/services/max_manager.h"
#include "game/services/tavlo_bridge.h"
#include "sdk/analytics/analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace metatest {

using Json = nlohmann::json;

// extra is pasted in as raw JSON members without a leading comma, for example "active": false.
// Nothing is escaped, so ids and paths must not contain quotes.
std::string Instance(const std::string& id, const std::string& prefab, const std::string& extra) {
  return R"({"id": ")" + id + R"(", "prefab": ")" + prefab + "\"" + (extra.empty() ? "" : ", " + extra) + "}";
}

namespace {

// The managers that the screens reach, as the project's PersistentManagers has them.
std::string ManagersScene(vd::Engine& engine, const std::vector<std::string>& more) {
  std::set<std::string> kKept = {"GameConfig",   "LevelConfig", "MapConfig",  "SkinConfig",
                                 "WeaponConfig", "DataManager", "TavloBridge"};
  kKept.insert(more.begin(), more.end());
  std::string error;
  auto text = engine.Assets().ReadText("scenes/PersistentManagers.json", error);
  if (!text) {
    // ADD_FAILURE is used because the fatal assertions cannot return a value. The empty scene
    // returned here has no DataManager, which ends the constructor early.
    ADD_FAILURE() << "PersistentManagers: " << error;
    return R"({"objects": []})";
  }
  Json all = Json::parse(*text);
  Json kept = Json::array();
  // Only top-level objects are examined, and a kept one is copied whole, with its other components
  // and any children.
  for (const Json& o : all["objects"]) {
    if (!o.contains("components")) continue;
    for (const Json& c : o["components"]) {
      if (kKept.count(c.value("type", ""))) {
        kept.push_back(o);
        // Stops at the first match, so an object with two wanted components is not added twice.
        break;
      }
    }
  }
  return Json{{"objects", kept}}.dump(1);
}

bool LoadNow(vd::HeadlessRunner& runner, const std::string& scene) {
  auto op = runner.GetEngine().Scenes().LoadAsync(scene);
  // The limit is a count of frames, not seconds: 20 frames of 1/64 s are about 0.31 s of game
  // time.
  runner.RunUntil([&] { return op->IsDone(); }, 20, kDt);
  // The first frames of what the load built.
  runner.Frames(2, kDt);
  return op->Succeeded();
}

}  // namespace

MetaRun::MetaRun(MetaOptions options) : _content("meta-content") {
  // Comes first, so that statics left by an earlier run are cleared while those set by the before
  // hook survive.
  game::Static::ResetForNewRun();
  if (options.data.empty()) {
    // The run owns its data folder only when the test gave none. A folder passed in belongs to the
    // caller and must outlive this run.
    _ownData = std::make_unique<fixtures::TempDir>("meta-data");
    _dataDir = _ownData->Path();
  } else {
    _dataDir = options.data;
  }
  // Fixed before the engine exists, so that nothing in the run sees the real time.
  vd::DeviceClock::SetFixed(options.now);
  vd::EngineConfig config;
  config.dataDir = _dataDir;
  config.contentDirs.push_back(_content.Path());
  for (auto& d : vd::EngineConfig::DefaultContentDirs()) config.contentDirs.push_back(d);
  config.seed = options.seed;
  _runner = std::make_unique<vd::HeadlessRunner>(config);
  // Must follow the creation of the runner and precede the managers scene, whose services bridge
  // uses the advertisements.
  Ads().SetMode(options.ads);
  // Short advertisements keep the runs quick; what they answer is what matters.
  if (options.quickAds) {
    Ads().Timing().rewardedSeconds = 0.5;
    // Equal bounds make the loading time the same for each advertisement.
    Ads().Timing().loadMinSeconds = Ads().Timing().loadMaxSeconds = 0.1;
    Ads().Timing().initSeconds = 0.1;
  }

  // The project's scene is read through the engine's asset store, so this cannot happen before the
  // runner is made.
  _content.Write("scenes/MetaManagers.json", ManagersScene(GetEngine(), options.moreManagers));
  std::string canvas = R"({"id": "canvas", "name": "Canvas", "transform": {"type": "RectTransform"},
    "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "scaleMode": "Expand"}, {"type": "UIManager"}],
    "children": [)";
  for (size_t i = 0; i < options.canvasObjects.size(); ++i) canvas += (i ? ",\n" : "") + options.canvasObjects[i];
  canvas += "]}";
  std::string scene = R"({"objects": [)" + canvas;
  for (const std::string& o : options.sceneObjects) scene += ",\n" + o;
  scene += "]}";
  _content.Write("scenes/MetaScreens.json", scene);

  if (!LoadNow(*_runner, "MetaManagers") || !game::DataManager::I()) {
    ADD_FAILURE() << "the managers did not load";
    return;
  }
  // The managers are alive and no screen exists yet, so values set here are what the screens find
  // when they load.
  if (options.before) options.before(Data());
  _loaded = LoadNow(*_runner, "MetaScreens");
  if (!_loaded) ADD_FAILURE() << "the screens did not load";
}

MetaRun::~MetaRun() {
  // The engine is shut down while the clock is still fixed and the temporary folders still exist,
  // so anything done on shutdown sees the run's own time and files.
  _runner.reset();
  vd::DeviceClock::Reset();
}

vd::Preferences& MetaRun::Prefs() { return GetEngine().Prefs(); }
vd::sdk::AdMediation& MetaRun::Ads() { return *vd::sdk::AdMediation::Current(); }

// Each call queues one more show, so two calls script the next two shows in order. Closing after
// 0.2 s falls short of the 0.5 s of a quick advertisement.
void MetaRun::NextRewarded(bool watched) {
  game::TavloBridge* bridge = game::TavloBridge::instance();
  if (!bridge || !bridge->MaxManager()) {
    ADD_FAILURE() << "no services bridge";
    return;
  }
  vd::sdk::ShowStep step;
  step.outcome = watched ? vd::sdk::ShowOutcome::WatchToEnd : vd::sdk::ShowOutcome::CloseEarly;
  step.closeAfter = 0.2;
  Ads().Script(bridge->MaxManager()->RewardedUnit()).shows.push_back(step);
}

int MetaRun::RewardedShown() {
  int n = 0;
  for (const auto& r : Ads().Records())
    n += r.isEvent && r.name == "Displayed" && r.format == vd::sdk::AdFormat::Rewarded;
  return n;
}

bool MetaRun::WaitForRewarded() {
  return RunUntil([&] {
    // The bridge is looked up again on each frame, so waiting may begin before it exists.
    game::TavloBridge* bridge = game::TavloBridge::instance();
    game::MaxManager* max = bridge ? bridge->MaxManager() : nullptr;
    return max && Ads().IsInitialized() && Ads().IsReady(vd::sdk::AdFormat::Rewarded, max->RewardedUnit());
  });
}

// For "a/b/c" the first object named "a" is taken, then its child "b", then "c". There is no going
// back: if that first "a" has no "b", the result is null even when another "a" has one.
vd::SceneObject* MetaRun::Find(const std::string& name) const {
  auto& objects = const_cast<MetaRun*>(this)->GetEngine().Objects();
  size_t slash = name.find('/');
  std::string first = name.substr(0, slash);
  vd::SceneObject* found = nullptr;
  for (vd::SceneObject* o : objects.AllObjects()) {
    if (o->Name() == first) {
      found = o;
      break;
    }
  }
  while (found && slash != std::string::npos) {
    size_t next = name.find('/', slash + 1);
    std::string part = name.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
    vd::Transform* child = found->GetTransform().Find(part);
    found = child ? &child->GetObject() : nullptr;
    slash = next;
  }
  return found;
}

// True means that the touch was sent, not that a button took it; an object lying over this one is
// not noticed.
bool MetaRun::Tap(const std::string& name) {
  vd::SceneObject* o = Find(name);
  auto* rect = o ? dynamic_cast<vd::RectTransform*>(&o->GetTransform()) : nullptr;
  if (!rect || !o->ActiveInHierarchy()) return false;
  vd::Vec3 c[4];
  rect->GetWorldCorners(c);
  // Corners 0 and 2 are opposite, so their midpoint is the centre. Press and release get a frame
  // each, so the input is handled as two separate steps.
  _runner->TouchDown({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  Frames(1);
  _runner->TouchUp({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  Frames(1);
  return true;
}

std::string MetaRun::TextOf(const std::string& name) const {
  vd::SceneObject* o = Find(name);
  vd::Text* t = o ? o->GetComponent<vd::Text>() : nullptr;
  if (!t && o) t = o->GetComponentInChildren<vd::Text>(true);
  // The placeholder names the missing object in the failed comparison instead of crashing the
  // test.
  return t ? t->GetText() : std::string("<no text '" + name + "'>");
}

int MetaRun::Events(const std::string& name) const {
  vd::sdk::Analytics* sdk = vd::sdk::Analytics::Current();
  if (!sdk) return 0;
  int n = 0;
  for (const auto& e : sdk->Events()) n += e.name == name;
  return n;
}

// Reads the file through a store of its own, so changes that the game has made in memory but not
// saved do not appear. A missing or unreadable record gives nullopt.
std::optional<game::SaveData> MetaRun::Stored() const {
  vd::SaveFileStore store(_dataDir / "saves");
  auto r = store.Load(game::DataManager::KEYDATA);
  if (!r.ok()) return std::nullopt;
  game::SaveData d;
  std::string error;
  if (!game::SaveData::FromJson(r.value, d, error)) return std::nullopt;
  return d;
}

}  // namespace metatest
