/*
 * Builds staged objects from a prepared BuildPlan and writes live hierarchies back to JSON. Build
 * walks the plan's flat node list; a plain node becomes an object through BuildObject, while a
 * prefab node builds the prefab's own plan and then applies the changes listed at the place of
 * use. Each plan built gets its own Instance, set as the current scope of the load context while
 * its nodes are read, so equal ids in different prefabs do not clash. Errors go through the
 * context's Fail, and the nested scopes name the place. WriteHierarchy is independent of the
 * builder.
 */
#include "engine/scene/scene_builder.h"

#include "engine/asset/asset_store.h"
#include "engine/asset/build_plan.h"
#include "engine/object/object_system.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_info.h"
#include "engine/serial/codec.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace vd {
namespace {

// Sixteen nested prefab instances are accepted and the seventeenth fails, which also ends a prefab
// that contains itself.
constexpr int kMaxPrefabDepth = 16;

constexpr std::string_view kOverrideKeys[] = {"name",      "tag",        "layer",         "active",
                                              "transform", "components", "addComponents", "trace"};

bool IsOverrideKey(std::string_view key) {
  return std::find(std::begin(kOverrideKeys), std::end(kOverrideKeys), key) != std::end(kOverrideKeys);
}

}  // namespace

// --- building from a plan --------------------------------------------------------------------

// The objects one build of a plan made, by node: the ids its references name.
class SceneBuilder::Instance : public IdScope {
 public:
  explicit Instance(const BuildPlan& p) : plan(p), objects(p.Nodes().size(), nullptr) {}

  // Looks for the id among this plan's own nodes first, then inside its prefab instances. The
  // result is null for an unknown id, and also for a node that is not built yet. For a prefab node
  // it is the root object of the instance.
  SceneObject* FindObject(std::string_view id) const override {
    const int n = plan.NodeOf(id);
    if (n >= 0) return objects[static_cast<size_t>(n)];
    // "tank/gun": the object "gun" of the prefab instance "tank".
    for (size_t k = id.find('/'); k != std::string_view::npos; k = id.find('/', k + 1)) {
      // An id may itself contain slashes, so each split is tried from the left: "a/b/gun" is read
      // as "b/gun" inside "a", then as "gun" inside "a/b".
      const int m = plan.NodeOf(id.substr(0, k));
      if (m < 0) continue;
      for (auto& [node, inner] : nested) {
        if (node != m) continue;
        if (SceneObject* o = inner->FindObject(id.substr(k + 1))) return o;
      }
    }
    return nullptr;
  }

  const BuildPlan& plan;
  std::vector<SceneObject*> objects;
  std::vector<std::pair<int, const Instance*>> nested;  // the prefab instances of its nodes
};

SceneBuilder::SceneBuilder(ObjectSystem& objects, LoadContext& ctx, Scene* scene)
    : _objects(objects), _ctx(ctx), _scene(scene) {}

SceneBuilder::~SceneBuilder() = default;

std::vector<SceneObject*> SceneBuilder::Build(const BuildPlan& plan, Transform* parent) {
  // Every JSON read here belongs to a plan that outlives the load.
  _ctx.SetReadsKept(true);
  // Held by pointer so that `scope` stays valid when nested prefabs add further entries to
  // _instances during the build.
  _instances.push_back(std::make_unique<Instance>(plan));
  Instance& scope = *_instances.back();
  const IdScope* saved = _ctx.CurrentScope();
  _ctx.SetScope(&scope);
  std::vector<SceneObject*> roots;
  BuildNodes(plan, scope, 0, static_cast<int>(plan.Nodes().size()), parent, &roots);
  _ctx.SetScope(saved);
  return roots;
}

void SceneBuilder::BuildNodes(const BuildPlan& plan, Instance& scope, int from, int to, Transform* parent,
                              std::vector<SceneObject*>* roots) {
  const auto& nodes = plan.Nodes();
  // Nodes lie parent first, and `end` is the index just past a node's last descendant, so this
  // steps from sibling to sibling. With a root 0 (end 4), a child 1 (end 3) holding 2, and a child
  // 3, the recursive call covers 1 to 4 and visits 1, then 3.
  for (int i = from; i < to; i = nodes[static_cast<size_t>(i)].end) {
    const BuildPlan::Node& node = nodes[static_cast<size_t>(i)];
    LoadContext::Scope where(_ctx, "object", node.Label());
    SceneObject* o;
    if (node.instance) {
      const Instance* inner = nullptr;
      o = BuildPrefabInstance(node, parent, inner);
      // Paths such as "tank/gun" start from a node id, so an instance without one cannot be
      // addressed and is not listed.
      if (!node.id.empty()) scope.nested.emplace_back(i, inner);
    } else {
      o = BuildObject(plan, node, parent);
      // Entered before the children are built, so a lookup made while reading a child already
      // finds its parent.
      scope.objects[static_cast<size_t>(i)] = o;
      BuildNodes(plan, scope, i + 1, node.end, &o->GetTransform(), nullptr);
    }
    scope.objects[static_cast<size_t>(i)] = o;
    if (roots) roots->push_back(o);
  }
}

// The plan has already matched each value to its field, so no name is looked up here, unlike in
// ReadJsonFields.
void SceneBuilder::ReadFields(const BuildPlan::Fields& fields, EngineObject* self) {
  for (auto& [f, value] : fields.values) {
    LoadContext::Scope scope(_ctx, "field", f->name);
    f->read(self, *value, _ctx);
  }
}

SceneObject* SceneBuilder::BuildObject(const BuildPlan& plan, const BuildPlan::Node& node, Transform* parent) {
  SceneObject* o = _objects.CreateStaged(*node.name, _scene, node.transformType);
  // One more than the listed components, to make room for the transform.
  _objects.ReserveStaged(*o, node.componentCount + 1, node.childCount);
  _created.push_back(o);
  // _order receives the transform, then the components as listed; descendants follow, because
  // BuildNodes descends only after this method returns.
  _order.push_back(&o->GetTransform());
  if (parent) _objects.LinkStaged(*o, *parent);
  if (node.tag) o->SetTag(*node.tag);
  // In layer, active, traced and enabled a negative value means "not given" and leaves the
  // default; for the last three, 1 is true and 0 false.
  if (node.layer >= 0) o->SetLayer(node.layer);
  if (node.active >= 0) o->SetActive(node.active == 1);  // staged: only the flag changes
  if (node.traced >= 0) o->SetTraced(node.traced == 1);
  Transform& t = o->GetTransform();
  if (node.direct) {
    // In the order the fields are read: position, rotation, scale.
    if (node.given & 1) t.SetLocalPosition(node.position);
    if (node.given & 2) {
      Quat q;
      detail::RotationOf(node.rotation, node.rotationCount, q);
      t.SetLocalRotation(q);
    }
    if (node.given & 4) t.SetLocalScale(node.scale);
  } else if (node.transform) {
    LoadContext::Scope scope(_ctx, "transform");
    ReadFields(*node.transform, &t);
  }
  for (const BuildPlan::Fields* fields : plan.Components(node)) {
    LoadContext::Scope scope(_ctx, "component", fields->typeName);
    Component* c = _objects.AddComponentStaged(*o, *fields->type);
    if (!c) _ctx.Fail("component could not be added");
    _order.push_back(c);
    if (fields->enabled >= 0) c->SetEnabled(fields->enabled == 1);
    ReadFields(*fields, c);
  }
  return o;
}

// Builds the prefab as it is, then applies the node's own properties, its extra components and
// last its overrides, so an override aimed at the root wins over a property given on the node.
// `built` receives the new scope, owned by _instances, for the caller to list.
SceneObject* SceneBuilder::BuildPrefabInstance(const BuildPlan::Node& node, Transform* parent, const Instance*& built) {
  const Json& j = *node.json;
  if (++_depth > kMaxPrefabDepth) _ctx.Fail("prefabs nest too deep (a prefab that contains itself?)");
  const std::string& path = j["prefab"].get_ref<const std::string&>();
  auto asset = _ctx.UseAsset(path);
  auto* prefab = dynamic_cast<Prefab*>(asset.get());
  if (!prefab) _ctx.Fail("'" + path + "' is not a prefab");
  const BuildPlan* plan = prefab->Plan();
  if (!plan) _ctx.Fail("'" + path + "': " + prefab->PlanError());
  _instances.push_back(std::make_unique<Instance>(*plan));
  Instance& inner = *_instances.back();
  built = &inner;
  const IdScope* saved = _ctx.CurrentScope();
  _ctx.SetScope(&inner);
  std::vector<SceneObject*> roots;
  {
    LoadContext::Scope scope(_ctx, "prefab", prefab->Path());
    BuildNodes(*plan, inner, 0, static_cast<int>(plan->Nodes().size()), parent, &roots);
  }
  // The outer scope returns before the node's own JSON is read: references in its components and
  // overrides name objects of the enclosing plan, while override targets are looked up in the
  // prefab.
  _ctx.SetScope(saved);
  // The node stands for a single object in the enclosing plan, so a prefab with no root or several
  // cannot be used.
  if (roots.size() != 1) _ctx.Fail("'" + path + "' is not one object");
  SceneObject* root = roots.front();
  ApplyObjectProperties(*root, j);
  if (auto c = j.find("components"); c != j.end()) AddComponents(*root, *c);
  if (auto ov = j.find("overrides"); ov != j.end()) {
    if (!ov->is_object()) _ctx.Fail("overrides must map prefab ids to changes");
    for (auto& [local, change] : ov->items()) {
      LoadContext::Scope s(_ctx, "override", local);
      // Goes through Instance::FindObject, so an override can also reach into a prefab nested in
      // this one with an id like "tank/gun".
      SceneObject* target = inner.FindObject(local);
      if (!target) _ctx.Fail("the prefab has no object with this id");
      ApplyOverride(*target, change);
    }
  }
  --_depth;
  return root;
}

// For JSON that was not matched to fields beforehand. Keys in `skip` are those the caller handles
// itself; any other key must name a field of the type, or the load fails.
void SceneBuilder::ReadJsonFields(const TypeInfo& type, EngineObject* self, const Json& j,
                                  std::initializer_list<std::string_view> skip) {
  if (!j.is_object()) _ctx.Fail("expected an object");
  for (auto& [key, value] : j.items()) {
    if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
    LoadContext::Scope scope(_ctx, "field", key);
    const FieldInfo* f = type.FindField(key);
    if (!f) _ctx.Fail("unknown field of " + type.name);
    f->read(self, value, _ctx);
  }
}

// Changes only what `j` names, so a missing key keeps the value from the prefab. Other keys are
// not rejected here; ApplyOverride checks its keys before calling.
void SceneBuilder::ApplyObjectProperties(SceneObject& o, const Json& j) {
  if (auto name = j.find("name"); name != j.end()) {
    if (!name->is_string()) _ctx.Fail("name must be a text");
    o.SetName(name->get<std::string>());
  }
  if (auto tag = j.find("tag"); tag != j.end()) {
    if (!tag->is_string() || !tags::IsKnown(tag->get_ref<const std::string&>()))
      _ctx.Fail("unknown tag " + tag->dump());
    o.SetTag(tag->get_ref<const std::string&>());
  }
  if (auto layer = j.find("layer"); layer != j.end()) {
    if (!layer->is_number_integer() || layer->get<int>() < 0 || layer->get<int>() > 31) {
      _ctx.Fail("layer must be a whole number in 0..31");
    }
    o.SetLayer(layer->get<int>());
  }
  if (auto active = j.find("active"); active != j.end()) {
    if (!active->is_boolean()) _ctx.Fail("active must be true or false");
    o.SetActive(active->get<bool>());  // staged: only the flag changes
  }
  if (auto trace = j.find("trace"); trace != j.end()) {
    if (!trace->is_boolean()) _ctx.Fail("trace must be true or false");
    o.SetTraced(trace->get<bool>());
  }
  if (auto t = j.find("transform"); t != j.end()) {
    LoadContext::Scope s(_ctx, "transform");
    Transform& tr = o.GetTransform();
    // The object already has its transform, so "type" is passed over and cannot change it.
    ReadJsonFields(*tr.Type(), &tr, *t, {"type"});
  }
}

void SceneBuilder::AddComponents(SceneObject& o, const Json& list) {
  if (!list.is_array()) _ctx.Fail("components must be a list");
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& cj = list[i];
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      // Without a type name the position in the list is the only way to tell the reader which
      // entry is wrong.
      LoadContext::Scope s(_ctx, "component", i);
      _ctx.Fail("a component needs a \"type\"");
    }
    const std::string& typeName = cj["type"].get_ref<const std::string&>();
    LoadContext::Scope s(_ctx, "component", typeName);
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || type->kind != TypeKind::Component) _ctx.Fail("unknown component type");
    // An object gets its transform when it is created, so the list may not add one.
    if (type->isTransform) _ctx.Fail("the transform is given under \"transform\"");
    if (!type->create) _ctx.Fail("component type cannot be made (abstract)");
    Component* c = _objects.AddComponentStaged(o, *type);
    if (!c) _ctx.Fail("component could not be added");
    _order.push_back(c);
    if (auto e = cj.find("enabled"); e != cj.end()) {
      if (!e->is_boolean()) _ctx.Fail("enabled must be true or false");
      c->SetEnabled(e->get<bool>());
    }
    ReadJsonFields(*type, c, cj, {"type", "enabled"});
  }
}

void SceneBuilder::ApplyOverride(SceneObject& o, const Json& change) {
  if (!change.is_object()) _ctx.Fail("an override must be an object");
  // All keys are checked before the first change is applied.
  for (auto& [key, v] : change.items()) {
    if (!IsOverrideKey(key)) _ctx.Fail("unknown key '" + key + "'");
  }
  ApplyObjectProperties(o, change);
  if (auto comps = change.find("components"); comps != change.end()) {
    // Here "components" maps type names to fields and edits components that exist, whereas
    // "addComponents" is a list of new ones.
    if (!comps->is_object()) _ctx.Fail("override components map type names to fields");
    for (auto& [typeName, fields] : comps->items()) {
      LoadContext::Scope s(_ctx, "component", typeName);
      Component* c = o.GetComponentByTypeName(typeName);
      if (!c) _ctx.Fail("the object has no such component");
      // find needs an object; any other kind of value falls through to ReadJsonFields, which fails
      // with a message.
      if (fields.is_object()) {
        if (auto e = fields.find("enabled"); e != fields.end()) {
          if (!e->is_boolean()) _ctx.Fail("enabled must be true or false");
          c->SetEnabled(e->get<bool>());
        }
      }
      ReadJsonFields(*c->Type(), c, fields, {"enabled"});
    }
  }
  // Added last, so the edits above apply to components the object had before this override.
  if (auto add = change.find("addComponents"); add != change.end()) AddComponents(o, *add);
}

// --- writing a hierarchy back ------------------------------------------------------------------

Json WriteHierarchy(const SceneObject& root) {
  // Ids are given to the whole hierarchy before anything is written, so a reference to an object
  // further down can already be named.
  std::unordered_map<const SceneObject*, std::string> ids;
  std::vector<const SceneObject*> stack{&root};
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    // The size is taken before the entry is inserted, so the root is "o0". The stack hands out the
    // last child first: with children A and B, B becomes "o1" and A "o2".
    ids[o] = "o" + std::to_string(ids.size());
    for (Transform* c : o->GetTransform().Children()) stack.push_back(&c->GetObject());
  }
  SaveContext ctx;
  // An object outside the hierarchy is written as "@" and its instance id, for instance "@57",
  // which cannot collide with the "o" ids. The pointer must not be null.
  ctx.idOf = [&ids](const SceneObject* o) {
    auto it = ids.find(o);
    return it != ids.end() ? it->second : "@" + std::to_string(o->InstanceId());
  };
  // A std::function because the lambda calls itself for the children.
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
    // Written only for a type other than the plain Transform.
    if (tt != &Transform::StaticType()) t["type"] = tt->name;
    for (auto& f : tt->fields) t[f.name] = f.write(static_cast<const EngineObject*>(&o.GetTransform()), ctx);
    j["transform"] = t;
    Json comps = Json::array();
    for (auto& c : o.Components()) {
      // The transform is among the components too but has its own key. Components without type
      // information have no field list to write and are left out.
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
