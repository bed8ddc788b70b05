#include "screens_fixture.h"

#include "engine/asset/asset_store.h"
#include "engine/object/object_system.h"
#include "engine/scene/scene.h"
#include "engine/store/save_file_store.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/static.h"
#include "game/services/max_manager.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/screen_flow.h"
#include "sdk/analytics/analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace screenstest {

using Json = nlohmann::json;

std::string Instance(const std::string& id, const std::string& prefab, const std::string& extra) {
  return R"({"id": ")" + id + R"(", "prefab": ")" + prefab + "\"" + (extra.empty() ? "" : ", " + extra) + "}";
}

namespace {

// The managers that the screens reach, as the project's PersistentManagers has them.
std::string ManagersScene(vd::Engine& engine) {
  static const std::set<std::string> kKept = {"GameConfig",  "LevelConfig", "MapConfig",    "SkinConfig",  "WeaponConfig",
                                              "DataManager", "TavloBridge", "AudioManager", "SoundManager"};
  std::string error;
  auto text = engine.Assets().ReadText("scenes/PersistentManagers.json", error);
  if (!text) {
    ADD_FAILURE() << "PersistentManagers: " << error;
    return R"({"objects": []})";
  }
  const Json all = Json::parse(*text);
  Json kept = Json::array();
  for (const Json& o : all["objects"]) {
    if (!o.contains("components")) continue;
    for (const Json& c : o["components"]) {
      if (kKept.count(c.value("type", ""))) {
        kept.push_back(o);
        break;
      }
    }
  }
  return Json{{"objects", kept}}.dump(1);
}

bool LoadNow(vd::HeadlessRunner& runner, const std::string& scene) {
  auto op = runner.GetEngine().Scenes().LoadAsync(scene);
  runner.RunUntil([&] { return op->IsDone(); }, 20, kDt);
  if (!op->Succeeded()) ADD_FAILURE() << scene << ": " << op->Error();
  // The first frames of what the load built.
  runner.Frames(2, kDt);
  return op->Succeeded();
}

}  // namespace

ScreensRun::ScreensRun(ScreensOptions options) : _data("screens-data"), _content("screens-content") {
  game::Static::ResetForNewRun();
  vd::DeviceClock::SetFixed(options.now);
  vd::EngineConfig config;
  config.dataDir = _data.Path();
  config.contentDirs.push_back(_content.Path());
  for (auto& d : vd::EngineConfig::DefaultContentDirs()) config.contentDirs.push_back(d);
  config.seed = options.seed;
  _runner = std::make_unique<vd::HeadlessRunner>(config);
  Ads().SetMode(options.ads);
  // Short advertisements keep the runs quick; what they answer is what matters.
  Ads().Timing().rewardedSeconds = 0.5;
  Ads().Timing().loadMinSeconds = Ads().Timing().loadMaxSeconds = 0.1;
  Ads().Timing().initSeconds = 0.1;

  game::screen_flow::Hooks hooks;
  hooks.startGame = [this] { ++starts; };
  hooks.reloadGame = [this] {
    ++reloads;
    reloadAt = vd::Time::Now();
  };
  hooks.coinBonus = [bonus = options.coinBonus] { return bonus; };
  hooks.hideInGame = [this] { ++inGameHidden; };
  game::screen_flow::SetHooks(std::move(hooks));

  _content.Write("scenes/ScreensManagers.json", ManagersScene(GetEngine()));
  std::string canvas = R"({"id": "canvas", "name": "Canvas", "transform": {"type": "RectTransform"},
    "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "scaleMode": "Expand"}, {"type": "UIManager"}],
    "children": [)";
  for (size_t i = 0; i < options.canvasObjects.size(); ++i) canvas += (i ? ",\n" : "") + options.canvasObjects[i];
  canvas += "]}";
  std::string scene = R"({"objects": [)" + canvas;
  for (const std::string& o : options.sceneObjects) scene += ",\n" + o;
  scene += "]}";
  _content.Write("scenes/ScreensUnderTest.json", scene);

  if (!LoadNow(*_runner, "ScreensManagers") || !game::DataManager::I) {
    ADD_FAILURE() << "the managers did not load";
    return;
  }
  if (options.before) options.before(Data());
  _loaded = LoadNow(*_runner, "ScreensUnderTest");
  if (!_loaded) ADD_FAILURE() << "the screens did not load";
}

ScreensRun::~ScreensRun() {
  _runner.reset();
  game::screen_flow::SetHooks({});
  vd::DeviceClock::Reset();
}

vd::sdk::AdMediation& ScreensRun::Ads() { return *vd::sdk::AdMediation::Current(); }

void ScreensRun::NextRewarded(vd::sdk::ShowOutcome outcome) {
  game::TavloBridge* bridge = game::TavloBridge::instance.Get();
  if (!bridge || !bridge->MaxManager()) {
    ADD_FAILURE() << "no services bridge";
    return;
  }
  vd::sdk::ShowStep step;
  step.outcome = outcome;
  step.closeAfter = 0.2;
  Ads().Script(bridge->MaxManager()->RewardedUnit()).shows.push_back(step);
}

bool ScreensRun::WaitForRewarded() {
  return RunUntil([&] {
    game::TavloBridge* bridge = game::TavloBridge::instance.Get();
    game::MaxManager* max = bridge ? bridge->MaxManager() : nullptr;
    return max && Ads().IsInitialized() && Ads().IsReady(vd::sdk::AdFormat::Rewarded, max->RewardedUnit());
  });
}

int ScreensRun::Logged(const std::string& event) const {
  vd::sdk::Analytics* analytics = vd::sdk::Analytics::Current();
  return analytics ? analytics->CountEvents(event) : 0;
}

vd::SceneObject* ScreensRun::Find(const std::string& name) const {
  auto& objects = const_cast<ScreensRun*>(this)->GetEngine().Objects();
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

bool ScreensRun::IsShown(const std::string& name) const {
  vd::SceneObject* o = Find(name);
  return o && o->ActiveInHierarchy();
}

bool ScreensRun::Tap(const std::string& name) {
  vd::SceneObject* o = Find(name);
  auto* rect = o ? dynamic_cast<vd::RectTransform*>(&o->GetTransform()) : nullptr;
  if (!rect || !o->ActiveInHierarchy()) return false;
  vd::Vec3 c[4];
  rect->GetWorldCorners(c);
  vd::Vec2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  _runner->TouchDown(at);
  Frames(1);
  _runner->TouchUp(at);
  Frames(1);
  return true;
}

std::string ScreensRun::TextOf(const std::string& name) const {
  vd::SceneObject* o = Find(name);
  vd::Text* t = o ? o->GetComponent<vd::Text>() : nullptr;
  if (!t && o) t = o->GetComponentInChildren<vd::Text>(true);
  return t ? t->GetText() : std::string("<no text '" + name + "'>");
}

std::optional<game::SaveData> ScreensRun::Stored() const {
  vd::SaveFileStore store(const_cast<ScreensRun*>(this)->_data.Path() / "saves");
  auto r = store.Load(game::DataManager::KEYDATA);
  if (!r.ok()) return std::nullopt;
  game::SaveData d;
  std::string error;
  if (!game::SaveData::FromJson(r.value, d, error)) return std::nullopt;
  return d;
}

}  // namespace screenstest
