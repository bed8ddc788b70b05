// AssetStore: loads assets by content path, once, and shares them. Content paths are
// relative ("assets/poses/Guard.json", "sprites/coin.png") and searched in the content
// folders in order. An asset loaded for a scene lives while a loaded scene uses it; one
// loaded by code or made at run time lives for the whole run.
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/serial/context.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

// A template of objects: the parsed prefab file ({"root": {...object...}}).
class Prefab : public Asset {
 public:
  const Json& Root() const { return _root; }
  void SetRoot(Json root) { _root = std::move(root); }

 private:
  friend class AssetStore;
  Json _root;
};

class AssetStore {
 public:
  // Makes an asset of another kind from a file; returns null and sets `error` on failure.
  using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, std::string& error)>;

  explicit AssetStore(std::vector<std::filesystem::path> contentDirs);
  ~AssetStore();

  // Loaders by file extension (".png", ".wav"); modules register theirs.
  static void RegisterLoader(std::string extension, Loader loader);

  // Loads (or finds) an asset for code; it stays loaded for the run. Null with a warning on
  // failure or when it is not a T.
  template <class T>
  T* Load(std::string_view path) {
    std::string error;
    auto a = Acquire(path, error);
    if (!a) {
      Log::Warning("Asset '{}' could not be loaded: {}", path, error);
      return nullptr;
    }
    a->_pinned = true;
    T* t = dynamic_cast<T*>(a.get());
    if (!t) Log::Warning("Asset '{}' is not of the requested type", path);
    return t;
  }

  // A data asset made at run time (pools and the like); lives for the run.
  template <class T>
  T* Create(std::string name) {
    auto a = std::make_shared<T>();
    a->SetName(std::move(name));
    a->_pinned = true;
    _runtime.push_back(a);
    Enable(*a);
    return a.get();
  }

  // Loads or finds an asset; null with `error` on failure. Does not pin it.
  std::shared_ptr<Asset> Acquire(std::string_view path, std::string& error);

  // A loaded scene starts or stops using these assets (with their dependencies).
  void AddSceneUse(const std::vector<std::shared_ptr<Asset>>& assets);
  void RemoveSceneUse(const std::vector<std::shared_ptr<Asset>>& assets);
  // Every asset that `asset` references, transitively, itself included.
  void CollectClosure(const std::shared_ptr<Asset>& asset, std::vector<std::shared_ptr<Asset>>& out) const;

  bool IsLoaded(std::string_view path) const;
  // First content folder that has the file.
  std::optional<std::filesystem::path> Resolve(std::string_view path) const;
  std::optional<std::string> ReadText(std::string_view path, std::string& error) const;
  const std::vector<std::filesystem::path>& ContentDirs() const { return _dirs; }
  // "not found in <folder>, <folder>": the error of a path that no content folder has.
  std::string NotFoundText() const;
  // Content paths of the files directly in `folder` (a content path) with the extension, from
  // every content folder, sorted, each once.
  std::vector<std::string> ListFiles(std::string_view folder, std::string_view extension) const;

  // Disables every asset (end of the run).
  void DisableAll();

  // Normalised content path, or empty when it is absolute or climbs out with "..".
  static std::string Normalize(std::string_view path);

 private:
  std::shared_ptr<Asset> LoadFromFile(const std::string& path, std::string& error);
  std::shared_ptr<Asset> LoadDataAsset(const std::string& path, const Json& j, std::string& error);
  void Enable(Asset& a);
  void Disable(Asset& a);

  std::vector<std::filesystem::path> _dirs;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> _cache;
  std::vector<std::shared_ptr<Asset>> _runtime;
};

}  // namespace vd
