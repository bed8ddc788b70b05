/*
 * Turns JSON objects into a flat plan: nodes in depth-first order, each with the index where its
 * subtree ends, plus runs of component entries and checked field values. A Builder walks the JSON
 * recursively and moves parts of it into the plan, while SharedFields lets plans hold one copy of
 * equal field values. Bake writes such a plan as bytes, and FromBaked rebuilds it from them,
 * provided the prefab text still matches. In all paths the id index is built last, because it
 * refers to the nodes' own strings. The code after a ctx.Fail relies on that call not returning.
 */
#include "engine/asset/build_plan.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_info.h"
#include "engine/serial/codec.h"
#include "engine/serial/json_read.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <unordered_set>

namespace vd {
namespace {

// The keys a plain object may have; Plain fails on any other, so a new key has to be added here
// before it can be read.
constexpr std::string_view kObjectKeys[] = {"id",        "name",       "tag",      "layer", "active",
                                            "transform", "components", "children", "trace"};
// The keys of an object that has "prefab". "overrides" is accepted here only, and "children" is
// not, so an instance stays a single node.
constexpr std::string_view kInstanceKeys[] = {"id",     "prefab",    "name",      "tag",        "layer",
                                              "active", "transform", "overrides", "components", "trace"};

// Names and tags repeat: every node points at one copy of its text, kept for the process.
const std::string* Intern(std::string_view text) {
  // The lock covers the lookup and the insert together. The set is never deleted and its elements
  // do not move when it grows, so a returned pointer stays good until the process ends.
  static std::mutex mutex;
  static auto* texts = new std::set<std::string, std::less<>>();
  std::lock_guard lock(mutex);
  auto it = texts->find(text);
  if (it == texts->end()) it = texts->emplace(text).first;
  return &*it;
}

template <size_t N>
bool OneOf(std::string_view key, const std::string_view (&keys)[N]) {
  return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

}  // namespace

// Equal component values share one entry, across plans: while any plan holds an entry, an
// equal one read anywhere is that entry.
class BuildPlan::SharedFields {
 public:
  // Made on first use and never deleted, so it can still be called while other static objects are
  // being destroyed.
  static SharedFields& Get() {
    static auto* shared = new SharedFields();
    return *shared;
  }

  // The hash only narrows the search. Different values can share a hash, so type, kind, enabled
  // state and the whole JSON are compared as well. Entries whose last plan has gone are erased on
  // the way.
  std::shared_ptr<const Fields> Find(const TypeInfo& type, const Json& j, bool component, int enabled, size_t hash) {
    std::lock_guard lock(_mutex);
    auto [from, to] = _entries.equal_range(hash);
    for (auto it = from; it != to;) {
      // Locking first gives a strong reference, so the entry cannot vanish between the comparison
      // and the return.
      std::shared_ptr<const Fields> f = it->second.lock();
      if (!f) {
        it = _entries.erase(it);
        continue;
      }
      if (f->type == &type && f->component == component && f->enabled == enabled && f->json == j) return f;
      ++it;
    }
    return nullptr;
  }

  void Add(size_t hash, const std::shared_ptr<const Fields>& f) {
    std::lock_guard lock(_mutex);
    _entries.emplace(hash, f);
  }

  // By the text a baked plan gives an entry as: found without reading it.
  std::shared_ptr<const Fields> FindText(const TypeInfo& type, std::string_view text, bool component, int enabled) {
    std::lock_guard lock(_mutex);
    auto [from, to] = _texts.equal_range(std::hash<std::string_view>()(text));
    for (auto it = from; it != to;) {
      std::shared_ptr<const Fields> f = it->second.entry.lock();
      if (!f) {
        it = _texts.erase(it);
        continue;
      }
      if (f->type == &type && f->component == component && f->enabled == enabled && it->second.text == text) return f;
      ++it;
    }
    return nullptr;
  }

  // The text is copied, because the caller's view points into the baked bytes, which may be gone
  // before the entry is.
  void AddText(std::string_view text, const std::shared_ptr<const Fields>& f) {
    std::lock_guard lock(_mutex);
    _texts.emplace(std::hash<std::string_view>()(text), Written{std::string(text), f});
  }

 private:
  // Keeps the full text beside the entry, since an equal hash alone does not prove an equal text.
  struct Written {
    std::string text;
    std::weak_ptr<const Fields> entry;
  };
  std::mutex _mutex;
  // Weak, so that being listed here does not keep an entry alive; the plans that use it do.
  std::unordered_multimap<size_t, std::weak_ptr<const Fields>> _entries;
  std::unordered_multimap<size_t, Written> _texts;
};

// --- reading a file into a plan -------------------------------------------------------------

struct BuildPlan::Builder {
  BuildPlan& plan;
  LoadContext ctx;
  std::unordered_map<const Fields*, size_t> mine;  // the plan's entries, by their index

  Builder(BuildPlan& p, const std::string& where) : plan(p), ctx(where, nullptr) {}

  // Nodes keep the raw pointer this returns. Each Json has its own allocation, so the pointer
  // survives growth of _json.
  const Json* Keep(Json&& j) {
    plan._json.push_back(std::make_unique<Json>(std::move(j)));
    return plan._json.back().get();
  }

  // An id given twice fails where the second one is.
  std::unordered_set<std::string> seen;
  // Objects without an id are skipped, so any number of them may be in one plan.
  void RegisterId(const std::string& id) {
    if (id.empty()) return;
    if (!seen.insert(id).second) ctx.Fail("two objects have the id '" + id + "'");
  }

  // Picks the type before the fields are read. A "transform" that is missing or gives no type
  // means the plain Transform. One that is not an object also gets that answer here, and Plain
  // then fails on it.
  const TypeInfo* TransformTypeOf(const Json& obj) {
    auto t = obj.find("transform");
    if (t != obj.end() && t->is_object()) {
      auto type = t->find("type");
      if (type != t->end()) {
        if (!type->is_string()) ctx.Fail("transform type must be a text");
        const TypeInfo* info = TypeRegistry::Find(type->get_ref<const std::string&>());
        if (!info || !info->isTransform) ctx.Fail("unknown transform type '" + type->get<std::string>() + "'");
        return info;
      }
    }
    return &Transform::StaticType();
  }

  // The fields of one component or transform, checked: an equal entry met before (in this
  // plan or another), or a new one that takes `j`.
  const Fields* FieldsOf(const TypeInfo& type, Json&& j, bool component, int enabled) {
    // Taken before `j` is moved into a new entry, and used for both the lookup and the later Add.
    const size_t hash = std::hash<Json>()(j);
    std::shared_ptr<const Fields> f = SharedFields::Get().Find(type, j, component, enabled, hash);
    if (!f) {
      auto made = std::make_shared<Fields>();
      made->type = &type;
      made->component = component;
      made->enabled = enabled;
      made->json = std::move(j);
      // The entry's value pointers refer into this JSON, which the entry owns, so they are taken
      // from the stored copy and last as long as the entry.
      const Json& kept = made->json;
      if (auto t = kept.find("type"); t != kept.end() && t->is_string())
        made->typeName = t->get_ref<const std::string&>();
      for (auto& [key, value] : kept.items()) {
        // "type" and a component's "enabled" are settings, not fields. For a transform, "enabled"
        // is looked up like any other key and fails if the type has no such field.
        if (key == "type" || (component && key == "enabled")) continue;
        LoadContext::Scope scope(ctx, "field", key);
        const FieldInfo* field = type.FindField(key);
        if (!field) ctx.Fail("unknown field of " + type.name);
        made->values.emplace_back(field, &value);
      }
      f = made;
      // Shared only once every key has been checked, so a list that fails never becomes visible to
      // other plans.
      SharedFields::Get().Add(hash, f);
    }
    return Use(f);
  }

  // The entry a baked plan gives as text: an equal one met before by its text, else read.
  const Fields* FieldsOfText(const TypeInfo& type, std::string_view text, bool component, int enabled) {
    if (auto f = SharedFields::Get().FindText(type, text, component, enabled)) return Use(f);
    JsonRead read = ReadJson(text);
    if (!read.ok()) ctx.Fail("a field list does not read: " + read.error);
    const Fields* made = FieldsOf(type, std::move(read.value), component, enabled);
    // FieldsOf returns a raw pointer, but the text index needs the owning one. Use has just
    // recorded the entry in `mine`, so its position in _fields is known.
    SharedFields::Get().AddText(text, plan._fields[mine.at(made)]);
    return made;
  }

  // Adds an entry to the plan at most once and keeps `mine` in step with _fields. With three
  // entries held, a new one gets index 3; meeting the first again keeps index 0 and adds nothing.
  const Fields* Use(const std::shared_ptr<const Fields>& f) {
    auto [it, fresh] = mine.emplace(f.get(), plan._fields.size());
    if (fresh) plan._fields.push_back(f);
    return f.get();
  }

  // A plain transform's position, rotation and scale, read now.
  bool ReadDirectTransform(Node& node, const Json& t) {
    // All keys are checked before anything is written, so a false return leaves the node untouched
    // and the caller can pass the same JSON to FieldsOf.
    for (auto& [key, v] : t.items()) {
      if (key != "position" && key != "rotation" && key != "scale" && key != "type") return false;
    }
    for (auto& [key, v] : t.items()) {
      LoadContext::Scope scope(ctx, "field", key);
      if (key == "position") {
        Codec<Vec3>::Read(node.position, v, ctx);
        // `given` records which parts the file has: 1 for position, 2 for rotation, 4 for scale.
        // Position and scale without rotation make 5.
        node.given |= 1;
      } else if (key == "rotation") {
        int count = 0;
        // The node keeps the numbers as written, three or four of them, and `count` tells which
        // form it is. The quaternion is worked out here only to refuse a rotation that has none.
        detail::ReadFloats(v, ctx, node.rotation, 3, 4, count);
        Quat q;
        if (!detail::RotationOf(node.rotation, count, q)) ctx.Fail("a rotation of zero length");
        node.rotationCount = static_cast<uint8_t>(count);
        node.given |= 2;
      } else if (key == "scale") {
        Codec<Vec3>::Read(node.scale, v, ctx);
        node.given |= 4;
      }
    }
    node.direct = true;
    return true;
  }

  // Adds the node, then its whole subtree behind it. The node is addressed by index from then on,
  // because reading children grows _nodes and can move every node, which would leave a reference
  // dangling.
  void Object(Json& j) {
    if (!j.is_object()) ctx.Fail("an object must be a JSON object");
    const int index = static_cast<int>(plan._nodes.size());
    plan._nodes.emplace_back();
    {
      Node& node = plan._nodes.back();
      auto id = j.find("id");
      if (id != j.end() && id->is_string()) node.id = id->get<std::string>();
      auto name = j.find("name");
      node.named = name != j.end() && name->is_string();
      node.name = Intern(node.named ? std::string_view(name->get_ref<const std::string&>()) : std::string_view());
    }
    // A copy of its own, so the label used in error messages does not depend on a node that may
    // move.
    const std::string label(plan._nodes[static_cast<size_t>(index)].Label());
    LoadContext::Scope scope(ctx, "object", label);
    if (j.contains("prefab")) {
      Instance(j, index);
    } else {
      Plain(j, index);
    }
    // One past the last descendant. A root with two leaf children has index 0 and end 3, and the
    // children end at 2 and 3. A subtree can be skipped by jumping to `end`.
    plan._nodes[static_cast<size_t>(index)].end = static_cast<int>(plan._nodes.size());
  }

  // Checks only the keys and the path's type; the prefab is not opened here. The whole JSON is
  // kept with the node instead.
  void Instance(Json& j, int index) {
    for (auto& [key, v] : j.items()) {
      if (!OneOf(key, kInstanceKeys)) ctx.Fail("unknown key '" + key + "'");
    }
    if (!j["prefab"].is_string()) ctx.Fail("prefab must be a content path");
    Node& node = plan._nodes[static_cast<size_t>(index)];
    node.instance = true;
    // `j` is empty after this move, so the id is registered from the node, which took its copy in
    // Object.
    node.json = Keep(std::move(j));
    RegisterId(node.id);
  }

  // Reads the node's own settings, then transform, components and children. Children come last, so
  // that this node's components form one unbroken run in _components.
  void Plain(Json& j, int index) {
    for (auto& [key, v] : j.items()) {
      if (!OneOf(key, kObjectKeys)) ctx.Fail("unknown key '" + key + "'");
    }
    const TypeInfo* transformType = TransformTypeOf(j);
    {
      Node& node = plan._nodes[static_cast<size_t>(index)];
      node.transformType = transformType;
      auto name = j.find("name");
      // The name falls back to the id and then to "Object", which also replaces a name given as
      // empty text. `named` still tells whether the file gave one.
      if (!node.named) node.name = Intern(node.id);
      if (node.name->empty()) node.name = Intern("Object");
      RegisterId(node.id);
      if (name != j.end() && !name->is_string()) ctx.Fail("name must be a text");
      if (auto tag = j.find("tag"); tag != j.end()) {
        if (!tag->is_string() || !tags::IsKnown(tag->get_ref<const std::string&>()))
          ctx.Fail("unknown tag " + tag->dump());
        node.tag = Intern(tag->get_ref<const std::string&>());
      }
      if (auto layer = j.find("layer"); layer != j.end()) {
        // The range is checked before the value is narrowed to eight bits, where a larger number
        // would no longer be recognisable.
        if (!layer->is_number_integer() || layer->get<int>() < 0 || layer->get<int>() > 31) {
          ctx.Fail("layer must be a whole number in 0..31");
        }
        node.layer = static_cast<int8_t>(layer->get<int>());
      }
      if (auto active = j.find("active"); active != j.end()) {
        if (!active->is_boolean()) ctx.Fail("active must be true or false");
        node.active = active->get<bool>() ? 1 : 0;
      }
      if (auto trace = j.find("trace"); trace != j.end()) {
        if (!trace->is_boolean()) ctx.Fail("trace must be true or false");
        node.traced = trace->get<bool>() ? 1 : 0;
      }
    }
    if (auto t = j.find("transform"); t != j.end()) {
      LoadContext::Scope scope(ctx, "transform");
      if (!t->is_object()) ctx.Fail("expected an object");
      Node& node = plan._nodes[static_cast<size_t>(index)];
      // Only the exact Transform type can take the direct path. Another type, or a key the direct
      // path does not know, goes through FieldsOf, which reports unknown fields by name. The -1
      // stands for no enabled state.
      if (transformType != &Transform::StaticType() || !ReadDirectTransform(node, *t)) {
        node.transform = FieldsOf(*transformType, std::move(*t), false, -1);
      }
    }
    std::vector<const Fields*> components;
    if (auto list = j.find("components"); list != j.end()) {
      if (!list->is_array()) ctx.Fail("components must be a list");
      for (size_t i = 0; i < list->size(); ++i) {
        Json& cj = (*list)[i];
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
          // Without a type there is no name to show, so the error gives the position in the list.
          LoadContext::Scope s(ctx, "component", i);
          ctx.Fail("a component needs a \"type\"");
        }
        // Copied out, because `cj` is moved into the field entry below while the name is still in
        // use for error messages.
        const std::string typeName = cj["type"].get<std::string>();
        LoadContext::Scope s(ctx, "component", typeName);
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || type->kind != TypeKind::Component) ctx.Fail("unknown component type");
        if (type->isTransform) ctx.Fail("the transform is given under \"transform\"");
        if (!type->create) ctx.Fail("component type cannot be made (abstract)");
        // Three states: -1 when the file does not say, 0 for false, 1 for true. They are part of
        // what makes two entries equal.
        int enabled = -1;
        if (auto e = cj.find("enabled"); e != cj.end()) {
          if (!e->is_boolean()) ctx.Fail("enabled must be true or false");
          enabled = e->get<bool>() ? 1 : 0;
        }
        components.push_back(FieldsOf(*type, std::move(cj), true, enabled));
      }
    }
    {
      Node& node = plan._nodes[static_cast<size_t>(index)];
      // The node names its components as a start and a count. If a root has two and its first
      // child one, the root holds 0 and 2, the child 2 and 1.
      node.firstComponent = static_cast<uint32_t>(plan._components.size());
      node.componentCount = static_cast<uint32_t>(components.size());
      plan._components.insert(plan._components.end(), components.begin(), components.end());
    }
    if (auto children = j.find("children"); children != j.end()) {
      if (!children->is_array()) ctx.Fail("children must be a list");
      plan._nodes[static_cast<size_t>(index)].childCount = static_cast<uint32_t>(children->size());
      for (auto& child : *children) Object(child);
    }
  }
};

// Takes the JSON by value, since the builder moves pieces out of it and leaves it partly empty.
std::shared_ptr<const BuildPlan> BuildPlan::FromObject(Json root, const std::string& where) {
  auto plan = std::make_shared<BuildPlan>();
  Builder b(*plan, where);
  b.Object(root);
  // Has to come before IndexIds: shrinking can move the nodes, and the index holds views of their
  // id strings.
  plan->Trim();
  plan->IndexIds(b.ctx);
  return plan;
}

// Puts several root objects one after another in one plan. One builder reads them all, so an id
// must be unique across the whole list, not just within one object.
std::shared_ptr<const BuildPlan> BuildPlan::FromList(Json objects, const std::string& where) {
  auto plan = std::make_shared<BuildPlan>();
  Builder b(*plan, where);
  for (auto& o : objects) b.Object(o);
  plan->Trim();
  plan->IndexIds(b.ctx);
  return plan;
}

// Builds the sorted list that NodeOf searches. Sorting puts equal ids side by side, so comparing
// neighbours finds every duplicate. Empty ids are left out. No node may be added or moved
// afterwards, or the views would dangle.
void BuildPlan::IndexIds(LoadContext& ctx) {
  _ids.clear();
  for (size_t i = 0; i < _nodes.size(); ++i) {
    if (!_nodes[i].id.empty()) _ids.emplace_back(_nodes[i].id, static_cast<int>(i));
  }
  std::sort(_ids.begin(), _ids.end());
  for (size_t i = 1; i < _ids.size(); ++i) {
    if (_ids[i].first == _ids[i - 1].first) ctx.Fail("two objects have the id '" + std::string(_ids[i].first) + "'");
  }
}

void BuildPlan::Trim() {
  _nodes.shrink_to_fit();
  _components.shrink_to_fit();
  _fields.shrink_to_fit();
  _json.shrink_to_fit();
}

// --- the baked form --------------------------------------------------------------------------
//
// The magic, the JSON text's size and hash, the prefab instances' JSON as one list, the table
// of names, tags and transform types, the field entries (component or transform, type,
// enabled, their JSON as text), then the nodes. Numbers are little-endian; strings are a
// 32-bit length and their bytes.

namespace {

// FromBaked refuses bytes that start differently. A change to the layout needs a new value here,
// or bytes written in the old layout would be read as the new one.
constexpr std::string_view kBakedMagic = "VDPLAN06";

// A hash of the prefab's text that is the same on every machine.
uint64_t TextHash(std::string_view text) {
  // Takes eight bytes a step, then the rest singly: 19 bytes make two steps and three single ones.
  // Words are put together by shifts, so the machine's byte order plays no part. Baked data stores
  // the result, so changing the calculation makes existing data count as outdated.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w = 0;
    for (int b = 0; b < 8; ++b)
      w |= static_cast<uint64_t>(static_cast<uint8_t>(text[i + static_cast<size_t>(b)])) << (8 * b);
    h = (h ^ w) * 0x100000001B3ull;
    h ^= h >> 29;
  }
  for (; i < text.size(); ++i) h = (h ^ static_cast<uint8_t>(text[i])) * 0x100000001B3ull;
  return h ^ (h >> 32);
}

// Builds the baked bytes in memory. Out gives the string itself, so the magic can be appended
// without a length and the result moved out at the end.
class Writer {
 public:
  void U8(uint8_t v) { _out.push_back(static_cast<char>(v)); }
  // Lowest byte first, by shifting: 0x01020304 is written as 04 03 02 01 on any machine.
  void U32(uint32_t v) {
    for (int b = 0; b < 4; ++b) U8(static_cast<uint8_t>(v >> (8 * b)));
  }
  void U64(uint64_t v) {
    for (int b = 0; b < 8; ++b) U8(static_cast<uint8_t>(v >> (8 * b)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
  }
  void Str(std::string_view s) {
    U32(static_cast<uint32_t>(s.size()));
    _out.append(s);
  }
  std::string& Out() { return _out; }

 private:
  std::string _out;
};

// Reads what Writer wrote. Running past the end gives zeros or empty text and clears Ok for good,
// so a caller can read several values and check once, before relying on them.
class Reader {
 public:
  explicit Reader(std::string_view in) : _in(in) {}
  bool Ok() const { return _ok; }
  uint8_t U8() {
    if (_at >= _in.size()) return Bad<uint8_t>();
    return static_cast<uint8_t>(_in[_at++]);
  }
  uint32_t U32() {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(U8()) << (8 * b);
    return v;
  }
  uint64_t U64() {
    uint64_t v = 0;
    for (int b = 0; b < 8; ++b) v |= static_cast<uint64_t>(U8()) << (8 * b);
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() {
    const uint32_t u = U32();
    float v;
    std::memcpy(&v, &u, 4);
    return v;
  }
  std::string_view Str() {
    const uint32_t n = U32();
    // Compares with what is left rather than adding to _at. _at never passes the end, so the
    // subtraction cannot wrap, whatever length the bytes claim.
    if (!_ok || n > _in.size() - _at) return Bad<std::string_view>();
    std::string_view s = _in.substr(_at, n);
    _at += n;
    return s;
  }

 private:
  template <class T>
  T Bad() {
    _ok = false;
    return T{};
  }
  // Not owned: the views Str returns point into this input and are good only as long as it is.
  std::string_view _in;
  size_t _at = 0;
  bool _ok = true;
};

}  // namespace

// Reads the prefab through FromObject, so a file that breaks a rule fails here and not only when
// loaded. Throws LoadError when the text is not an object with a "root".
std::string BuildPlan::Bake(std::string_view prefabText, const std::string& where) {
  JsonRead read = ReadJson(prefabText);
  Json& j = read.value;
  if (!read.ok() || !j.is_object() || !j.contains("root")) throw LoadError(where + ": not a prefab file");
  auto plan = FromObject(std::move(j["root"]), where);
  // The prefab instances' JSON, as one list.
  std::unordered_map<const Json*, size_t> index;
  // In the same order as _json, so a node can name its part by number and FromBaked finds it at
  // that place.
  Json parts = Json::array();
  for (size_t i = 0; i < plan->_json.size(); ++i) {
    index[plan->_json[i].get()] = i;
    parts.push_back(*plan->_json[i]);
  }
  // Names, tags and transform types repeat: a table of them, which nodes name by number.
  std::vector<std::string_view> texts;
  std::unordered_map<std::string_view, uint32_t> textIndex;
  // Gives a text its number, adding it when new. The views point into strings that the plan, the
  // type registry or the intern table hold.
  auto text = [&](std::string_view t) {
    auto [it, fresh] = textIndex.emplace(t, static_cast<uint32_t>(texts.size()));
    if (fresh) texts.push_back(t);
    return it->second;
  };
  // Collects every text first, because the table is written before the nodes. Two nodes named
  // "Coin" with the same transform type need two entries: 0 for the name and 1 for the type.
  for (const Node& n : plan->_nodes) {
    text(*n.name);
    if (n.transformType) text(n.transformType->name);
    if (n.tag) text(*n.tag);
  }
  Writer w;
  w.Out().append(kBakedMagic);
  w.U64(prefabText.size());
  w.U64(TextHash(prefabText));
  w.Str(parts.dump());
  w.U32(static_cast<uint32_t>(texts.size()));
  for (std::string_view t : texts) w.Str(t);
  // Each field entry as its own text: one met before (another skin's cubes) is found by it.
  w.U32(static_cast<uint32_t>(plan->_fields.size()));
  // Written in _fields order, so an entry's number in the bytes is its index here and again after
  // loading.
  for (auto& f : plan->_fields) {
    w.U8(f->component ? 1 : 0);
    w.Str(f->type->name);
    w.I32(f->enabled);
    w.Str(f->json.dump());
  }
  std::unordered_map<const Fields*, uint32_t> fieldIndex;
  for (size_t i = 0; i < plan->_fields.size(); ++i) fieldIndex[plan->_fields[i].get()] = static_cast<uint32_t>(i);
  w.U32(static_cast<uint32_t>(plan->_nodes.size()));
  for (const Node& n : plan->_nodes) {
    // Bits: 1 instance, 2 tagged, 4 direct transform, 8 named. A plain object with a name, a tag
    // and a direct transform gives 14. The reader uses them to know which values follow, so both
    // sides must keep the same order.
    w.U8(static_cast<uint8_t>((n.instance ? 1 : 0) | (n.tag ? 2 : 0) | (n.direct ? 4 : 0) | (n.named ? 8 : 0)));
    w.Str(n.id);
    w.U32(text(*n.name));
    w.I32(n.end);
    if (n.instance) {
      w.U32(static_cast<uint32_t>(index.at(n.json)));
      continue;
    }
    w.U32(text(n.transformType->name));
    if (n.tag) w.U32(text(*n.tag));
    w.U32(n.childCount);
    w.I32(n.layer);
    w.I32(n.active);
    w.I32(n.traced);
    if (n.direct) {
      w.U8(n.given);
      w.U8(n.rotationCount);
      // All ten numbers are written whatever `given` says, which keeps the record's size fixed.
      for (float v : {n.position.x, n.position.y, n.position.z, n.rotation[0], n.rotation[1], n.rotation[2],
                      n.rotation[3], n.scale.x, n.scale.y, n.scale.z}) {
        w.F32(v);
      }
    }
    w.I32(n.transform ? static_cast<int32_t>(fieldIndex.at(n.transform)) : -1);
    w.U32(n.componentCount);
    for (const Fields* c : plan->Components(n)) w.U32(fieldIndex.at(c));
  }
  return std::move(w.Out());
}

std::shared_ptr<const BuildPlan> BuildPlan::FromBaked(std::string_view baked, std::string_view prefabText,
                                                      const std::string& where, std::string& error) {
  if (baked.substr(0, kBakedMagic.size()) != kBakedMagic) {
    error = "not a baked plan";
    return nullptr;
  }
  Reader r(baked.substr(kBakedMagic.size()));
  // A plan is used only with the text it was baked from. An edited prefab differs in size or hash
  // and is turned down here, before anything is built.
  if (r.U64() != prefabText.size() || r.U64() != TextHash(prefabText)) {
    error = "made from another text";
    return nullptr;
  }
  auto plan = std::make_shared<BuildPlan>();
  Builder b(*plan, where);
  try {
    JsonRead read = ReadJson(r.Str());
    Json& parts = read.value;
    if (!r.Ok() || !read.ok() || !parts.is_array()) throw LoadError("its JSON parts do not read");
    const uint32_t textCount = r.U32();
    // Each text takes at least its four length bytes, so a count above the input's size must be
    // wrong. Checking it first keeps a damaged count from asking for a huge vector.
    if (!r.Ok() || textCount > baked.size()) throw LoadError("its texts do not read");
    std::vector<std::string_view> texts(textCount);
    std::vector<const std::string*> interned(textCount, nullptr);
    for (auto& t : texts) t = r.Str();
    // Interns a text the first time a node uses it and remembers the pointer, so a name used by
    // many nodes takes the intern lock once per load.
    auto text = [&](uint32_t i) -> const std::string* {
      if (i >= textCount) throw LoadError("a text does not read");
      if (!interned[i]) interned[i] = Intern(texts[i]);
      return interned[i];
    };
    const uint32_t fieldCount = r.U32();
    if (!r.Ok() || fieldCount > baked.size()) throw LoadError("its field lists do not read");
    plan->_fields.reserve(fieldCount);
    for (uint32_t i = 0; i < fieldCount && r.Ok(); ++i) {
      const bool component = r.U8() == 1;
      const TypeInfo* type = TypeRegistry::Find(r.Str());
      const int enabled = r.I32();
      const std::string_view text = r.Str();
      if (!r.Ok() || !type) throw LoadError("a field list does not read");
      b.FieldsOfText(*type, text, component, enabled);
    }
    // Nodes name entries by position, and Use drops repeats. If two of three lists were equal,
    // only two entries would remain and the numbers behind the repeat would point at the wrong
    // ones.
    if (plan->_fields.size() != fieldCount) throw LoadError("its field lists repeat");
    plan->_json.reserve(parts.size());
    for (auto& part : parts) b.Keep(std::move(part));
    const uint32_t nodeCount = r.U32();
    // Only a reservation. With a count that is too large the loop below ends when the reader runs
    // out, and the Ok check after it refuses the plan.
    if (nodeCount <= baked.size()) plan->_nodes.reserve(nodeCount);
    for (uint32_t i = 0; i < nodeCount && r.Ok(); ++i) {
      Node& n = plan->_nodes.emplace_back();
      const uint8_t flags = r.U8();
      n.instance = flags & 1;
      const bool tagged = flags & 2;
      n.direct = flags & 4;
      n.named = flags & 8;
      n.id = r.Str();
      n.name = text(r.U32());
      n.end = r.I32();
      if (n.instance) {
        const uint32_t part = r.U32();
        if (part >= plan->_json.size()) throw LoadError("a prefab instance does not read");
        n.json = plan->_json[part].get();
        continue;
      }
      // May be null for a name the registry does not have; the check at the end of the loop body
      // refuses that, and a type that is not a transform.
      n.transformType = TypeRegistry::Find(*text(r.U32()));
      if (tagged) {
        n.tag = text(r.U32());
        if (!tags::IsKnown(*n.tag)) throw LoadError("a tag does not read");
      }
      n.childCount = r.U32();
      n.layer = static_cast<int8_t>(r.I32());
      n.active = static_cast<int8_t>(r.I32());
      n.traced = static_cast<int8_t>(r.I32());
      if (n.direct) {
        n.given = r.U8();
        n.rotationCount = r.U8();
        n.position = {r.F32(), r.F32(), r.F32()};
        for (float& v : n.rotation) v = r.F32();
        n.scale = {r.F32(), r.F32(), r.F32()};
        // The same test as when reading JSON: three or four numbers that make a rotation. It
        // applies only if bit 2 says a rotation was given.
        Quat q;
        if ((n.given & 2) &&
            ((n.rotationCount != 3 && n.rotationCount != 4) || !detail::RotationOf(n.rotation, n.rotationCount, q))) {
          throw LoadError("a rotation does not read");
        }
      }
      const int32_t transform = r.I32();
      if (transform >= 0 && static_cast<size_t>(transform) < plan->_fields.size())
        n.transform = plan->_fields[static_cast<size_t>(transform)].get();
      const uint32_t count = r.U32();
      n.firstComponent = static_cast<uint32_t>(plan->_components.size());
      n.componentCount = count;
      for (uint32_t c = 0; c < count && r.Ok(); ++c) {
        const uint32_t f = r.U32();
        if (f >= plan->_fields.size()) throw LoadError("a component does not read");
        plan->_components.push_back(plan->_fields[f].get());
      }
      if (!n.transformType || !n.transformType->isTransform) throw LoadError("a transform type does not read");
    }
    if (!r.Ok() || plan->_nodes.empty()) throw LoadError("it is cut short");
    plan->_components.shrink_to_fit();
    // Each node's descendants lie inside its parent's; a prefab instance has none.
    const int count = static_cast<int>(plan->_nodes.size());
    // The ends of the subtrees around the current node, innermost last. For four nodes with ends
    // 4, 3, 4, 4, node 2 lies inside node 1, which ends at 3, but claims to end at 4, so the plan
    // is refused.
    std::vector<int> open;
    for (int i = 0; i < count; ++i) {
      while (!open.empty() && open.back() <= i) open.pop_back();
      const Node& n = plan->_nodes[static_cast<size_t>(i)];
      if (n.end <= i || n.end > count || (!open.empty() && n.end > open.back()) || (n.instance && n.end != i + 1)) {
        throw LoadError("its objects do not nest");
      }
      open.push_back(n.end);
    }
    // The nesting test alone would accept several roots in a row; a prefab has one, whose subtree
    // covers every node.
    if (plan->_nodes.front().end != count) throw LoadError("it is not one object");
    // Run once all nodes are in place. Ids are not registered one by one on this path, so this is
    // also where duplicates are found.
    plan->IndexIds(b.ctx);
  } catch (const LoadError& e) {
    error = e.what();
    return nullptr;
  }
  return plan;
}

// Binary search in the sorted ids, so IndexIds must have run. Gives -1 for an unknown id, and for
// an empty one, which is never indexed.
int BuildPlan::NodeOf(std::string_view id) const {
  auto it =
      std::lower_bound(_ids.begin(), _ids.end(), id,
                       [](const std::pair<std::string_view, int>& e, std::string_view key) { return e.first < key; });
  return it != _ids.end() && it->first == id ? it->second : -1;
}

}  // namespace vd
