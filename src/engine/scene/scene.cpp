/*
 * Turns scene files and prefabs into live objects, and keeps the list of loaded scenes, the active
 * one and the assets each scene holds. Requests only queue an operation; ProcessOperations takes
 * the front one and runs Build or Teardown, while LoadNow calls Build directly. Build and
 * Instantiate follow the same path: stage the objects, run the deferred work, count the assets,
 * register the roots, then run their lifecycle. A LoadError on the way discards the staged objects
 * and yields null. Assets counted by UseAssetsIn are given back only after the scene's objects
 * have been destroyed.
 */
#include "engine/scene/scene.h"

#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/object/object_system.h"
#include "engine/object/scene_object.h"
#include "engine/scene/scene_builder.h"
#include "engine/serial/json_read.h"

#include <algorithm>

namespace vd {

void SceneOperation::OnCompleted(std::function<void(SceneOperation&)> callback) {
  if (!callback) return;
  if (_done) {
    callback(*this);
  } else {
    _callbacks.push_back(std::move(callback));
  }
}

// --- scene system -------------------------------------------------------------------------------

SceneSystem::SceneSystem(ObjectSystem& objects, AssetStore& assets) : _objects(objects), _assets(assets) {
  // The survival area stays out of _scenes, so FindScene and LoadedScenes do not return it and it
  // cannot become the fallback active scene in Teardown. It takes handle 1, the implicit scene
  // handle 2.
  _survival = std::make_unique<Scene>();
  _survival->_name = "SurvivalArea";
  _survival->_survival = true;
  _survival->_loaded = true;
  _survival->_handle = _nextHandle++;
  // Objects made before any scene loads go into an implicit empty scene.
  _active = NewScene("Untitled");
}

SceneSystem::~SceneSystem() = default;

Scene* SceneSystem::NewScene(std::string name) {
  auto s = std::make_unique<Scene>();
  s->_name = std::move(name);
  s->_handle = _nextHandle++;
  s->_loaded = true;
  s->_buildIndex = BuildIndexOf(s->_name);
  Scene* raw = s.get();
  _scenes.push_back(std::move(s));
  return raw;
}

void SceneSystem::SetBuildList(std::vector<std::string> names) {
  _buildList = std::move(names);
  // Scenes already loaded are renumbered as well; one whose name is not in the new list gets -1.
  for (auto& s : _scenes) s->_buildIndex = BuildIndexOf(s->_name);
}

int SceneSystem::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < _buildList.size(); ++i) {
    if (_buildList[i] == name) return static_cast<int>(i);
  }
  return -1;
}

SceneOperationPtr SceneSystem::LoadAsync(std::string_view name) {
  auto op = std::make_shared<SceneOperation>();
  op->_kind = SceneOperation::Kind::Load;
  op->_sceneName = std::string(name);
  _pending.push_back(op);
  if (_trace) _trace->SceneRequested(true, op->_sceneName);
  return op;
}

SceneOperationPtr SceneSystem::LoadAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) {
    // Queued like any other request but with its error already set, so ProcessOperations skips
    // Build and reports the failure in its turn. With three names in the list, index 3 is queued
    // under the name "<build index 3>".
    auto op = LoadAsync("<build index " + std::to_string(buildIndex) + ">");
    op->_error = "no scene at build index " + std::to_string(buildIndex);
    return op;
  }
  return LoadAsync(_buildList[static_cast<size_t>(buildIndex)]);
}

SceneOperationPtr SceneSystem::UnloadAsync(std::string_view name) {
  auto op = std::make_shared<SceneOperation>();
  op->_kind = SceneOperation::Kind::Unload;
  op->_sceneName = std::string(name);
  _pending.push_back(op);
  if (_trace) _trace->SceneRequested(false, op->_sceneName);
  return op;
}

SceneOperationPtr SceneSystem::UnloadAsync(Scene* scene) {
  return UnloadAsync(scene ? scene->Name() : std::string("<none>"));
}

void SceneSystem::ProcessOperations() {
  if (_pending.empty()) return;
  // The operation leaves the queue before its work starts, because lifecycle hooks and callbacks
  // may request more operations. Those are appended and wait for a later call.
  SceneOperationPtr op = _pending.front();
  _pending.erase(_pending.begin());
  if (op->_kind == SceneOperation::Kind::Load) {
    if (op->_error.empty()) {
      std::string error;
      op->_scene = Build(op->_sceneName, &error);
      op->_succeeded = op->_scene != nullptr;
      op->_error = error;
    }
    if (!op->_succeeded) {
      Log::Error("Scene '{}' failed to load: {}", op->_sceneName, op->_error);
      _loadFailures.push_back(op->_sceneName + ": " + op->_error);
    }
  } else {
    Scene* s = FindScene(op->_sceneName);
    if (!s) {
      op->_error = "scene '" + op->_sceneName + "' is not loaded";
      Log::Warning("Unload of '{}' ignored: it is not loaded", op->_sceneName);
    } else {
      Teardown(*s);
      op->_succeeded = true;
    }
  }
  op->_done = true;
  if (_trace) {
    _trace->SceneCompleted(op->_kind == SceneOperation::Kind::Load, op->_sceneName, op->_succeeded, op->_error);
  }
  // _done is already set here, so a callback that registers another one on this operation has it
  // run at once instead of growing the list being walked.
  auto callbacks = std::move(op->_callbacks);
  op->_callbacks.clear();
  for (auto& cb : callbacks) cb(*op);
}

std::vector<std::string> SceneSystem::AvailableScenes() const {
  std::vector<std::string> out;
  for (auto& path : _assets.ListFiles("scenes", ".json")) out.push_back(std::filesystem::path(path).stem().string());
  return out;
}

// A failure is logged and handed back through `error`, but not added to _loadFailures, which
// records queued loads only. On success `error` is set to an empty text.
Scene* SceneSystem::LoadNow(std::string_view name, std::string* error) {
  std::string e;
  Scene* s = Build(name, &e);
  if (!s) Log::Error("Scene '{}' failed to load: {}", name, e);
  if (error) *error = e;
  return s;
}

// Writes *error only on failure, and `error` must not be null. A file that cannot be read or
// parsed returns before a handle is used or an object is staged.
Scene* SceneSystem::Build(std::string_view name, std::string* error) {
  std::string path = "scenes/" + std::string(name) + ".json";
  std::string readError;
  auto text = _assets.ReadText(path, readError);
  if (!text) {
    *error = path + ": " + readError;
    return nullptr;
  }
  JsonRead read = ReadJson(*text);
  if (!read.ok()) {
    *error = path + ": does not parse: " + read.error;
    return nullptr;
  }
  const Json& j = read.value;

  auto scene = std::make_unique<Scene>();
  scene->_name = std::string(name);
  scene->_handle = _nextHandle++;
  scene->_buildIndex = BuildIndexOf(name);
  LoadContext ctx(path, &_assets, &_objects);
  SceneBuilder b{_objects, ctx, scene.get(), {}, {}};
  ctx.SetObjectTable(&b.ids);
  std::vector<SceneObject*> roots;
  try {
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
      ctx.Fail("a scene needs an \"objects\" list");
    }
    for (auto& [key, v] : j.items()) {
      if (key != "objects") ctx.Fail("unknown key '" + key + "'");
    }
    for (auto& obj : j["objects"]) roots.push_back(b.Build(obj, nullptr, ""));
    ctx.RunDeferred();
  } catch (const LoadError& e) {
    // The staged objects were created for `scene`, which is freed on return, so they have to go
    // first.
    _objects.DiscardStaged(b.created);
    _objects.FreeGraveyard();
    *error = e.what();
    return nullptr;
  }

  Scene* raw = scene.get();
  raw->_loaded = true;
  UseAssetsIn(*raw, ctx.UsedAssets());
  // Replace the implicit start scene as the active one.
  bool implicitActive = _active && _active->_name == "Untitled" && _active->_buildIndex < 0;
  _scenes.push_back(std::move(scene));
  if (!_active || implicitActive) {
    Scene* old = _active;
    // Copied because the old scene may be erased below. NoteActiveChange then gets its pointer for
    // comparison only and takes the name from this copy.
    const std::string oldName = old ? old->_name : std::string();
    _active = raw;
    // An implicit scene that has received objects stays loaded and merely stops being the active
    // one.
    if (old && old->_roots.empty()) {
      std::erase_if(_scenes, [old](const std::unique_ptr<Scene>& s) { return s.get() == old; });
    }
    NoteActiveChange(old, oldName);
  }
  // Every object exists (find-by-type sees them); now creation and enable in file order.
  for (SceneObject* r : roots) _objects.Register(r);
  for (SceneObject* r : roots) _objects.RunPendingLifecycle(r);
  return raw;
}

void SceneSystem::Teardown(Scene& scene) {
  _objects.DestroyScene(scene);
  _objects.FreeGraveyard();
  // Taken out here but released in the last line, once the objects and the trace entry are done
  // with.
  auto assets = std::move(scene._assets);
  scene._loaded = false;
  Scene* raw = &scene;
  std::unique_ptr<Scene> owned;
  for (auto& s : _scenes) {
    // Holds the scene until this method returns, since its name is still read after it has left
    // the list. The moved-from entry is null, which is what the erase below looks for.
    if (s.get() == raw) owned = std::move(s);
  }
  std::erase_if(_scenes, [](const std::unique_ptr<Scene>& s) { return !s; });
  if (_active == raw) {
    // Falls back to the oldest scene left: with A, B and C loaded in that order and A active,
    // unloading A makes B active.
    _active = _scenes.empty() ? nullptr : _scenes.front().get();
    NoteActiveChange(raw, raw->_name);
  }
  if (_trace) _trace->SceneUnloaded(raw->_name);
  _assets.RemoveSceneUse(assets);
}

bool SceneSystem::SetActiveScene(Scene* scene) {
  if (!scene || !scene->_loaded || scene->_survival) return false;
  Scene* before = _active;
  const std::string beforeName = before ? before->_name : std::string();
  _active = scene;
  NoteActiveChange(before, beforeName);
  return true;
}

void SceneSystem::NoteActiveChange(const Scene* before, const std::string& beforeName) {
  if (_trace && _active != before) _trace->ActiveSceneChanged(beforeName, _active ? _active->_name : std::string());
}

// If several loaded scenes share a name, the one loaded first is returned, so an unload by name
// takes that one.
Scene* SceneSystem::FindScene(std::string_view name) const {
  for (auto& s : _scenes) {
    if (s->_name == name) return s.get();
  }
  return nullptr;
}

std::vector<Scene*> SceneSystem::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : _scenes) out.push_back(s.get());
  return out;
}

std::vector<Scene*> SceneSystem::SearchOrder() const {
  auto out = LoadedScenes();
  out.push_back(_survival.get());
  return out;
}

void SceneSystem::UseAssetsIn(Scene& scene, const std::vector<std::shared_ptr<Asset>>& assets) {
  std::vector<std::shared_ptr<Asset>> closure;
  for (auto& a : assets) _assets.CollectClosure(a, closure);
  std::vector<std::shared_ptr<Asset>> fresh;
  for (auto& a : closure) {
    // Assets the scene already holds are left out, which keeps its list equal to what it has
    // counted in the store. If it holds B and a prefab brings in C, which depends on B, only C is
    // added.
    if (std::find(scene._assets.begin(), scene._assets.end(), a) == scene._assets.end()) fresh.push_back(a);
  }
  _assets.AddSceneUse(fresh);
  scene._assets.insert(scene._assets.end(), fresh.begin(), fresh.end());
}

// Works on the whole hierarchy: passing a child moves its root and everything below it. The
// survival area takes on all assets of the old scene, not just those of this object, as uses are
// recorded per scene.
void SceneSystem::SurviveSceneLoads(SceneObject* object) {
  if (!object) return;
  SceneObject& root = object->GetTransform().Root()->GetObject();
  Scene* from = root.GetScene();
  if (from == _survival.get()) return;
  // What the object uses must outlive the scene it came from.
  if (from) UseAssetsIn(*_survival, from->_assets);
  _objects.MoveRootToScene(root, *_survival);
}

SceneObject* SceneSystem::Instantiate(const Prefab& prefab, Transform* parent) {
  // Below a parent, the new object joins the parent's scene, which need not be the active one, and
  // its assets are counted there.
  Scene* scene = parent ? parent->GetObject().GetScene() : _active;
  LoadContext ctx(prefab.Path(), &_assets, &_objects);
  SceneBuilder b{_objects, ctx, scene, {}, {}};
  ctx.SetObjectTable(&b.ids);
  SceneObject* root = nullptr;
  try {
    root = b.Build(prefab.Root(), parent, "");
    ctx.RunDeferred();
  } catch (const LoadError& e) {
    _objects.DiscardStaged(b.created);
    _objects.FreeGraveyard();
    Log::Error("Could not instantiate '{}': {}", prefab.Path(), e.what());
    return nullptr;
  }
  if (scene) UseAssetsIn(*scene, ctx.UsedAssets());
  _objects.Register(root);
  _objects.RunPendingLifecycle(root);
  return root;
}

Json SceneSystem::Serialize(const SceneObject& root) const { return WriteHierarchy(root); }

// Goes through the JSON form: the original is written out, wrapped in a temporary prefab and built
// like any other, so it also runs its hooks and can return null.
SceneObject* SceneSystem::Clone(const SceneObject& original, Transform* parent) {
  Prefab copy;
  copy.SetRoot(Serialize(original));
  return Instantiate(copy, parent);
}

void SceneSystem::UnloadEverything() {
  // A copy of the list, because Teardown removes entries from _scenes while this loop runs.
  auto scenes = LoadedScenes();
  for (Scene* s : scenes) Teardown(*s);
  _objects.DestroyScene(*_survival);
  _objects.FreeGraveyard();
  _assets.RemoveSceneUse(_survival->_assets);
  _survival->_assets.clear();
  // Requests still queued are dropped without being completed, so their callbacks do not run.
  _pending.clear();
}

}  // namespace vd
