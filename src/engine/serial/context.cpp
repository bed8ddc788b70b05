/*
 * Tracks where a load currently is, which assets it used and which work must wait until all
 * objects exist. Errors are thrown with that place in front, and deferred work carries its own
 * copy of it.
 */
#include "engine/serial/context.h"

#include "engine/asset/asset_store.h"
#include "engine/object/object_system.h"

namespace vd {

LoadContext::LoadContext(std::string file, AssetStore* assets, const ObjectSystem* objects)
    : _file(std::move(file)), _assets(assets), _objects(objects) {}

std::string LoadContext::Where() const {
  std::string s = _file;
  for (auto& w : _where) {
    s += ": ";
    s += w;
  }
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
  for (auto& u : _usedAssets) {
    // Each asset is listed once; the list shares ownership, keeping it loaded as long as the
    // context lives.
    if (u == asset) return;
  }
  _usedAssets.push_back(asset);
}

SceneObject* LoadContext::ResolveObject(const std::string& fullId) const {
  if (!fullId.empty() && fullId[0] == '@') {
    if (!_objects) return nullptr;
    // std::stoi throws when no number follows the '@' or it is out of range; both count as not
    // found.
    try {
      return _objects->FindByInstanceId(std::stoi(fullId.substr(1)));
    } catch (...) {
      return nullptr;
    }
  }
  if (!_ids) return nullptr;
  auto it = _ids->find(fullId);
  return it == _ids->end() ? nullptr : it->second;
}

void LoadContext::Defer(std::function<void()> fixup) { _deferred.emplace_back(_where, std::move(fixup)); }

void LoadContext::RunDeferred() {
  // Taken out first, so work deferred by a running fix-up lands in the emptied list instead of
  // changing the one being walked.
  auto deferred = std::move(_deferred);
  _deferred.clear();
  for (auto& [where, fixup] : deferred) {
    auto saved = _where;
    _where = where;
    fixup();
    _where = saved;
  }
}

std::string SaveContext::IdOf(const SceneObject* object) const {
  if (!object) return {};
  if (idOf) return idOf(object);
  return "@" + std::to_string(reinterpret_cast<const EngineObject*>(object)->InstanceId());
}

}  // namespace vd
