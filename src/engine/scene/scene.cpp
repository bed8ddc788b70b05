#include "engine/scene/scene.h"

#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/object/object_system.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_info.h"
#include "engine/serial/codec.h"
#include "engine/serial/json_read.h"

#include <algorithm>
#include <set>

namespace vd {

void SceneOperation::OnCompleted(std::function<void(SceneOperation&)> callback) {
  if (!callback) return;
  if (_done) {
    callback(*this);
  } else {
    _callbacks.push_back(std::move(callback));
  }
}

// --- building objects from JSON ---------------------------------------------------------------

namespace {

constexpr int kMaxPrefabDepth = 16;

struct Builder {
  ObjectSystem& objects;
  LoadContext& ctx;
  Scene* scene;
  std::unordered_map<std::string, SceneObject*> ids;
  std::vector<SceneObject*> created;
  int depth = 0;

  const TypeInfo& TransformTypeOf(const Json& obj) {
    if (obj.contains("transform") && obj["transform"].is_object() && obj["transform"].contains("type")) {
      const Json& t = obj["transform"]["type"];
      if (!t.is_string()) ctx.Fail("transform type must be a text");
      const TypeInfo* info = TypeRegistry::Find(t.get<std::string>());
      if (!info || !info->isTransform) ctx.Fail("unknown transform type '" + t.get<std::string>() + "'");
      return *info;
    }
    return Transform::StaticType();
  }

  void ReadFields(const TypeInfo& type, EngineObject* self, const Json& j,
                  std::initializer_list<const char*> skip) {
    if (!j.is_object()) ctx.Fail("expected an object");
    for (auto& [key, value] : j.items()) {
      bool skipped = false;
      for (const char* s : skip) skipped = skipped || key == s;
      if (skipped) continue;
      LoadContext::Scope scope(ctx, "field '" + key + "'");
      const FieldInfo* f = type.FindField(key);
      if (!f) ctx.Fail("unknown field of " + type.name);
      f->read(self, value, ctx);
    }
  }

  void ApplyObjectProperties(SceneObject& o, const Json& j) {
    if (j.contains("name")) {
      if (!j["name"].is_string()) ctx.Fail("name must be a text");
      o.SetName(j["name"].get<std::string>());
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string() || !tags::IsKnown(j["tag"].get<std::string>())) {
        ctx.Fail("unknown tag " + j["tag"].dump());
      }
      o.SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
      if (!j["layer"].is_number_integer() || j["layer"].get<int>() < 0 || j["layer"].get<int>() > 31) {
        ctx.Fail("layer must be a whole number in 0..31");
      }
      o.SetLayer(j["layer"].get<int>());
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) ctx.Fail("active must be true or false");
      o.SetActive(j["active"].get<bool>());  // staged: only the flag changes
    }
    if (j.contains("trace")) {
      if (!j["trace"].is_boolean()) ctx.Fail("trace must be true or false");
      o.SetTraced(j["trace"].get<bool>());
    }
    if (j.contains("transform")) {
      LoadContext::Scope s(ctx, "transform");
      Transform& t = o.GetTransform();
      ReadFields(*t.Type(), &t, j["transform"], {"type"});
    }
  }

  void AddComponents(SceneObject& o, const Json& list) {
    if (!list.is_array()) ctx.Fail("components must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& cj = list[i];
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        LoadContext::Scope s(ctx, "component " + std::to_string(i));
        ctx.Fail("a component needs a \"type\"");
      }
      std::string typeName = cj["type"].get<std::string>();
      LoadContext::Scope s(ctx, "component '" + typeName + "'");
      const TypeInfo* type = TypeRegistry::Find(typeName);
      if (!type || type->kind != TypeKind::Component) ctx.Fail("unknown component type");
      if (type->isTransform) ctx.Fail("the transform is given under \"transform\"");
      if (!type->create) ctx.Fail("component type cannot be made (abstract)");
      Component* c = objects.AddComponentStaged(o, *type);
      if (!c) ctx.Fail("component could not be added");
      if (cj.contains("enabled")) {
        if (!cj["enabled"].is_boolean()) ctx.Fail("enabled must be true or false");
        c->SetEnabled(cj["enabled"].get<bool>());
      }
      ReadFields(*type, c, cj, {"type", "enabled"});
    }
  }

  void RegisterId(const std::string& full, SceneObject* o) {
    if (!ids.emplace(full, o).second) ctx.Fail("two objects have the id '" + full + "'");
  }

  // One object (or prefab instance) with its children; `prefix` is the id prefix of the file.
  SceneObject* Build(const Json& j, Transform* parent, const std::string& prefix) {
    if (!j.is_object()) ctx.Fail("an object must be a JSON object");
    std::string id = j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : std::string();
    std::string label = "object '" + (id.empty() ? (j.contains("name") && j["name"].is_string()
                                                         ? j["name"].get<std::string>()
                                                         : std::string("?"))
                                                  : id) + "'";
    LoadContext::Scope scope(ctx, label);
    if (j.contains("prefab")) return BuildPrefabInstance(j, parent, prefix, id);

    static const std::set<std::string> kKeys = {"id",        "name",       "tag",      "layer", "active",
                                                 "transform", "components", "children", "trace"};
    for (auto& [key, v] : j.items()) {
      if (!kKeys.count(key)) ctx.Fail("unknown key '" + key + "'");
    }
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : id;
    SceneObject* o = objects.CreateStaged(name.empty() ? "Object" : name, scene, &TransformTypeOf(j));
    created.push_back(o);
    if (parent) objects.LinkStaged(*o, *parent);
    if (!id.empty()) RegisterId(prefix + id, o);
    ApplyObjectProperties(*o, j);
    if (j.contains("components")) AddComponents(*o, j["components"]);
    if (j.contains("children")) {
      if (!j["children"].is_array()) ctx.Fail("children must be a list");
      for (auto& child : j["children"]) Build(child, &o->GetTransform(), prefix);
    }
    return o;
  }

  SceneObject* BuildPrefabInstance(const Json& j, Transform* parent, const std::string& prefix,
                                   const std::string& id) {
    static const std::set<std::string> kKeys = {"id",        "prefab",    "name",          "tag",
                                                 "layer",     "active",    "transform",     "overrides",
                                                 "components", "trace"};
    for (auto& [key, v] : j.items()) {
      if (!kKeys.count(key)) ctx.Fail("unknown key '" + key + "'");
    }
    if (!j["prefab"].is_string()) ctx.Fail("prefab must be a content path");
    if (++depth > kMaxPrefabDepth) ctx.Fail("prefabs nest too deep (a prefab that contains itself?)");
    auto asset = ctx.UseAsset(j["prefab"].get<std::string>());
    auto* prefab = dynamic_cast<Prefab*>(asset.get());
    if (!prefab) ctx.Fail("'" + j["prefab"].get<std::string>() + "' is not a prefab");
    std::string instanceId = id.empty() ? "#" + std::to_string(ids.size()) : id;
    std::string inner = prefix + instanceId + "/";
    std::string savedPrefix = ctx.IdPrefix();
    ctx.SetIdPrefix(inner);
    SceneObject* root;
    {
      LoadContext::Scope s(ctx, "prefab '" + prefab->Path() + "'");
      root = Build(prefab->Root(), parent, inner);
    }
    ctx.SetIdPrefix(savedPrefix);
    RegisterId(prefix + instanceId, root);
    ApplyObjectProperties(*root, j);
    if (j.contains("components")) AddComponents(*root, j["components"]);
    if (j.contains("overrides")) {
      const Json& ov = j["overrides"];
      if (!ov.is_object()) ctx.Fail("overrides must map prefab ids to changes");
      for (auto& [local, change] : ov.items()) {
        LoadContext::Scope s(ctx, "override '" + local + "'");
        auto it = ids.find(inner + local);
        if (it == ids.end()) ctx.Fail("the prefab has no object with this id");
        ApplyOverride(*it->second, change);
      }
    }
    --depth;
    return root;
  }

  void ApplyOverride(SceneObject& o, const Json& change) {
    if (!change.is_object()) ctx.Fail("an override must be an object");
    for (auto& [key, v] : change.items()) {
      if (key != "name" && key != "tag" && key != "layer" && key != "active" && key != "transform" &&
          key != "components" && key != "addComponents" && key != "trace") {
        ctx.Fail("unknown key '" + key + "'");
      }
    }
    ApplyObjectProperties(o, change);
    if (change.contains("components")) {
      const Json& comps = change["components"];
      if (!comps.is_object()) ctx.Fail("override components map type names to fields");
      for (auto& [typeName, fields] : comps.items()) {
        LoadContext::Scope s(ctx, "component '" + typeName + "'");
        Component* c = o.GetComponentByTypeName(typeName);
        if (!c) ctx.Fail("the object has no such component");
        if (fields.is_object() && fields.contains("enabled")) {
          if (!fields["enabled"].is_boolean()) ctx.Fail("enabled must be true or false");
          c->SetEnabled(fields["enabled"].get<bool>());
        }
        ReadFields(*c->Type(), c, fields, {"enabled"});
      }
    }
    if (change.contains("addComponents")) AddComponents(o, change["addComponents"]);
  }
};

}  // namespace

// --- scene system -------------------------------------------------------------------------------

SceneSystem::SceneSystem(ObjectSystem& objects, AssetStore& assets) : _objects(objects), _assets(assets) {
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
  auto callbacks = std::move(op->_callbacks);
  op->_callbacks.clear();
  for (auto& cb : callbacks) cb(*op);
}

std::vector<std::string> SceneSystem::AvailableScenes() const {
  std::vector<std::string> out;
  for (auto& path : _assets.ListFiles("scenes", ".json")) out.push_back(std::filesystem::path(path).stem().string());
  return out;
}

Scene* SceneSystem::LoadNow(std::string_view name, std::string* error) {
  std::string e;
  Scene* s = Build(name, &e);
  if (!s) Log::Error("Scene '{}' failed to load: {}", name, e);
  if (error) *error = e;
  return s;
}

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
  LoadContext ctx(path, &_assets);
  Builder b{_objects, ctx, scene.get(), {}, {}};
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
    const std::string oldName = old ? old->_name : std::string();
    _active = raw;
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
  auto assets = std::move(scene._assets);
  scene._loaded = false;
  Scene* raw = &scene;
  std::unique_ptr<Scene> owned;
  for (auto& s : _scenes) {
    if (s.get() == raw) owned = std::move(s);
  }
  std::erase_if(_scenes, [](const std::unique_ptr<Scene>& s) { return !s; });
  if (_active == raw) {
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
    if (std::find(scene._assets.begin(), scene._assets.end(), a) == scene._assets.end()) fresh.push_back(a);
  }
  _assets.AddSceneUse(fresh);
  scene._assets.insert(scene._assets.end(), fresh.begin(), fresh.end());
}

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
  Scene* scene = parent ? parent->GetObject().GetScene() : _active;
  LoadContext ctx(prefab.Path(), &_assets);
  Builder b{_objects, ctx, scene, {}, {}};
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

Json SceneSystem::Serialize(const SceneObject& root) const {
  std::unordered_map<const SceneObject*, std::string> ids;
  std::vector<const SceneObject*> stack{&root};
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    ids[o] = "o" + std::to_string(ids.size());
    for (Transform* c : o->GetTransform().Children()) stack.push_back(&c->GetObject());
  }
  SaveContext ctx;
  ctx.idOf = [&ids](const SceneObject* o) {
    auto it = ids.find(o);
    return it != ids.end() ? it->second : "@" + std::to_string(o->InstanceId());
  };
  std::function<Json(const SceneObject&)> write = [&](const SceneObject& o) {
    Json j;
    j["id"] = ids[&o];
    j["name"] = o.Name();
    j["tag"] = o.Tag();
    j["layer"] = o.Layer();
    j["active"] = o.ActiveSelf();
    if (o.Traced()) j["trace"] = true;
    Json t = Json::object();
    const TypeInfo* tt = o.GetTransform().Type();
    if (tt != &Transform::StaticType()) t["type"] = tt->name;
    for (auto& f : tt->fields) t[f.name] = f.write(static_cast<const EngineObject*>(&o.GetTransform()), ctx);
    j["transform"] = t;
    Json comps = Json::array();
    for (auto& c : o.Components()) {
      if (c.get() == &o.GetTransform() || !c->Type()) continue;
      Json cj;
      cj["type"] = c->Type()->name;
      if (!c->Enabled()) cj["enabled"] = false;
      for (auto& f : c->Type()->fields) cj[f.name] = f.write(static_cast<const EngineObject*>(c.get()), ctx);
      comps.push_back(cj);
    }
    if (!comps.empty()) j["components"] = comps;
    Json children = Json::array();
    for (Transform* c : o.GetTransform().Children()) children.push_back(write(c->GetObject()));
    if (!children.empty()) j["children"] = children;
    return j;
  };
  return write(root);
}

SceneObject* SceneSystem::Clone(const SceneObject& original, Transform* parent) {
  Prefab copy;
  copy.SetRoot(Serialize(original));
  return Instantiate(copy, parent);
}

void SceneSystem::UnloadEverything() {
  auto scenes = LoadedScenes();
  for (Scene* s : scenes) Teardown(*s);
  _objects.DestroyScene(*_survival);
  _objects.FreeGraveyard();
  _assets.RemoveSceneUse(_survival->_assets);
  _survival->_assets.clear();
  _pending.clear();
}

}  // namespace vd
