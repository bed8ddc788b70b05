#include "engine/scene/scene_builder.h"

#include "engine/asset/asset_store.h"
#include "engine/object/object_system.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_info.h"
#include "engine/serial/codec.h"

#include <functional>
#include <set>

namespace vd {
namespace {
constexpr int kMaxPrefabDepth = 16;
}  // namespace

// --- building objects from JSON ---------------------------------------------------------------

const TypeInfo& SceneBuilder::TransformTypeOf(const Json& obj) {
  if (obj.contains("transform") && obj["transform"].is_object() && obj["transform"].contains("type")) {
    const Json& t = obj["transform"]["type"];
    if (!t.is_string()) ctx.Fail("transform type must be a text");
    const TypeInfo* info = TypeRegistry::Find(t.get<std::string>());
    if (!info || !info->isTransform) ctx.Fail("unknown transform type '" + t.get<std::string>() + "'");
    return *info;
  }
  return Transform::StaticType();
}

void SceneBuilder::ReadFields(const TypeInfo& type, EngineObject* self, const Json& j,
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

void SceneBuilder::ApplyObjectProperties(SceneObject& o, const Json& j) {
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

void SceneBuilder::AddComponents(SceneObject& o, const Json& list) {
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

void SceneBuilder::RegisterId(const std::string& full, SceneObject* o) {
  if (!ids.emplace(full, o).second) ctx.Fail("two objects have the id '" + full + "'");
}

SceneObject* SceneBuilder::Build(const Json& j, Transform* parent, const std::string& prefix) {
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

SceneObject* SceneBuilder::BuildPrefabInstance(const Json& j, Transform* parent, const std::string& prefix,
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

void SceneBuilder::ApplyOverride(SceneObject& o, const Json& change) {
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

// --- writing a hierarchy back ------------------------------------------------------------------

Json WriteHierarchy(const SceneObject& root) {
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

}  // namespace vd
