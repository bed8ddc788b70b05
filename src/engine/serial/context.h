// Contexts of reading and writing configured values: where an error is (file, object,
// component, field), how references to objects and assets resolve.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vd {

class Asset;
class AssetStore;
class ObjectSystem;
class SceneObject;
class EngineObject;

using Json = nlohmann::json;

class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LoadContext {
 public:
  // `objects` resolves references to live objects ("@<instance id>"); null: none resolve.
  LoadContext(std::string file, AssetStore* assets, const ObjectSystem* objects = nullptr);

  // Throws a LoadError naming the file and the current object, component and field.
  [[noreturn]] void Fail(std::string_view message) const;
  std::string Where() const;

  class Scope {
   public:
    Scope(LoadContext& ctx, std::string label) : _ctx(ctx) { _ctx._where.push_back(std::move(label)); }
    ~Scope() { _ctx._where.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LoadContext& _ctx;
  };

  // --- assets ---
  // The asset at the content path (loaded now if needed) and remembered as used by what is
  // being loaded. Fails the load when it cannot be loaded.
  std::shared_ptr<Asset> UseAsset(std::string_view path);
  void NoteUsedAsset(const std::shared_ptr<Asset>& asset);
  const std::vector<std::shared_ptr<Asset>>& UsedAssets() const { return _usedAssets; }
  AssetStore* Assets() const { return _assets; }

  // --- objects ---
  bool AllowsObjectReferences() const { return _ids != nullptr; }
  void SetObjectTable(std::unordered_map<std::string, SceneObject*>* ids) { _ids = ids; }
  // Prefix of ids while reading a prefab instance ("fighter/").
  const std::string& IdPrefix() const { return _idPrefix; }
  void SetIdPrefix(std::string prefix) { _idPrefix = std::move(prefix); }
  // Object of an id (full id, or "@<instance id>" for a live object); null when missing.
  SceneObject* ResolveObject(const std::string& fullId) const;
  // Work that needs every object of the load to exist; errors still name the field.
  void Defer(std::function<void()> fixup);
  void RunDeferred();

 private:
  std::string _file;
  AssetStore* _assets;
  const ObjectSystem* _objects;
  std::vector<std::string> _where;
  std::vector<std::shared_ptr<Asset>> _usedAssets;
  std::unordered_map<std::string, SceneObject*>* _ids = nullptr;
  std::string _idPrefix;
  std::vector<std::pair<std::vector<std::string>, std::function<void()>>> _deferred;
};

class SaveContext {
 public:
  // Id to write for a referenced object; by default "@<instance id>".
  std::function<std::string(const SceneObject*)> idOf;
  std::string IdOf(const SceneObject* object) const;
};

}  // namespace vd
