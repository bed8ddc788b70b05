#include "engine/serial/context.h"

#include "engine/asset/asset_store.h"
#include "engine/object/object_system.h"

#include <charconv>

namespace vd {
namespace {

// Live ids only: the copy of an object refers to what the original refers to.
class NoIds : public IdScope {
 public:
  SceneObject* FindObject(std::string_view) const override { return nullptr; }
};

}  // namespace

LoadContext::LoadContext(std::string file, AssetStore* assets, const ObjectSystem* objects)
    : _file(std::move(file)), _assets(assets), _objects(objects) {}

void LoadContext::Push(Frame frame) {
  _stack.push_back(std::move(frame));
  _stackNodes.push_back(-1);
}

void LoadContext::PushLabel(std::string label) {
  _texts.push_back(std::move(label));
  Push({nullptr, _texts.back().data(), static_cast<uint32_t>(_texts.back().size()), -1});
}

void LoadContext::Pop() {
  _stack.pop_back();
  _stackNodes.pop_back();
}

int LoadContext::Snapshot() {
  int parent = _replaying;
  for (size_t i = 0; i < _stack.size(); ++i) {
    if (_stackNodes[i] < 0) {
      _nodes.push_back({parent, _stack[i]});
      _stackNodes[i] = static_cast<int>(_nodes.size()) - 1;
    }
    parent = _stackNodes[i];
  }
  return parent;
}

void LoadContext::Append(std::string& out, const Frame& f) {
  out += ": ";
  if (f.index >= 0) {
    out += f.kind ? std::string(f.kind) + " " + std::to_string(f.index) : "[" + std::to_string(f.index) + "]";
  } else if (!f.kind) {
    out += f.Name();
  } else if (f.name) {
    out += std::string(f.kind) + " '" + std::string(f.Name()) + "'";
  } else {
    out += f.kind;
  }
}

std::string LoadContext::Where() const {
  std::string s = _file;
  std::vector<const Frame*> replayed;
  for (int n = _replaying; n >= 0; n = _nodes[static_cast<size_t>(n)].parent) {
    replayed.push_back(&_nodes[static_cast<size_t>(n)].frame);
  }
  for (auto it = replayed.rbegin(); it != replayed.rend(); ++it) Append(s, **it);
  for (auto& f : _stack) Append(s, f);
  return s;
}

void LoadContext::Fail(std::string_view message) const { throw LoadError(Where() + ": " + std::string(message)); }

std::shared_ptr<Asset> LoadContext::UseAsset(std::string_view path) {
  if (!_assets) Fail("assets cannot be referenced here");
  std::string error;
  auto a = _assets->Acquire(path, error);
  if (!a) Fail("asset '" + std::string(path) + "': " + error);
  NoteUsedAsset(a);
  return a;
}

void LoadContext::NoteUsedAsset(const std::shared_ptr<Asset>& asset) {
  if (_used.insert(asset.get()).second) _usedAssets.push_back(asset);
}

void LoadContext::AllowLiveReferences() {
  if (!_liveOnly) _liveOnly = std::make_unique<NoIds>();
  _scope = _liveOnly.get();
}

SceneObject* LoadContext::ResolveObject(const IdScope* scope, std::string_view id) const {
  if (!id.empty() && id[0] == '@') {
    if (!_objects) return nullptr;
    int value = 0;
    auto [end, ec] = std::from_chars(id.data() + 1, id.data() + id.size(), value);
    if (ec != std::errc() || end == id.data() + 1) return nullptr;
    return _objects->FindByInstanceId(value);
  }
  return scope ? scope->FindObject(id) : nullptr;
}

void LoadContext::Defer(std::function<void()> fixup) {
  Fixup f;
  f.where = Snapshot();
  f.target = reinterpret_cast<void*>(_work.size());
  _work.push_back(std::move(fixup));
  _deferred.push_back(f);
}

void LoadContext::DeferReference(void* target, std::string_view id, AssignReference assign) {
  Fixup f;
  f.where = Snapshot();
  f.target = target;
  f.assign = assign;
  f.scope = _scope;
  if (!_readsKept) {
    _texts.emplace_back(id);
    id = _texts.back();
  }
  f.id = id.data();
  f.length = static_cast<uint32_t>(id.size());
  _deferred.push_back(f);
}

void LoadContext::RunDeferred() {
  auto deferred = std::move(_deferred);
  auto work = std::move(_work);
  _deferred.clear();
  _work.clear();
  // The fix-ups run outside every scope of the load: each names its own place.
  auto stack = std::move(_stack);
  auto stackNodes = std::move(_stackNodes);
  _stack.clear();
  _stackNodes.clear();
  const int saved = _replaying;
  for (auto& f : deferred) {
    _replaying = f.where;
    if (f.assign) {
      const std::string_view id(f.id, f.length);
      SceneObject* o = ResolveObject(f.scope, id);
      if (!o) Fail("reference to a missing object '" + std::string(id) + "'");
      f.assign(f.target, *o, id, *this);
    } else {
      work[reinterpret_cast<size_t>(f.target)]();
    }
  }
  _replaying = saved;
  _stack = std::move(stack);
  _stackNodes = std::move(stackNodes);
}

std::string SaveContext::IdOf(const SceneObject* object) const {
  if (!object) return {};
  if (idOf) return idOf(object);
  return "@" + std::to_string(reinterpret_cast<const EngineObject*>(object)->InstanceId());
}

}  // namespace vd
