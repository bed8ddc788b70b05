/*
 * Loads content files by path, shares the result through a cache and lets assets go when no scene
 * uses them. Acquire normalizes a path, looks in the cache and otherwise calls LoadFromFile, which
 * chooses between a baked prefab, a JSON prefab, a data asset and a registered loader. Scenes
 * report their use with AddSceneUse and RemoveSceneUse; assets that do not change wait in _unused
 * until ReleaseUnused. Enable and Disable keep the hooks of data assets paired, and DisableAll
 * ends the run.
 */
#include "engine/asset/asset_store.h"

#include "engine/object/type_info.h"
#include "engine/asset/build_plan.h"
#include "engine/serial/codec.h"
#include "engine/serial/json_read.h"
#include "engine/store/atomic_file.h"

#include <algorithm>
#include <set>

namespace vd {
namespace {
// Built on first use, so a loader registered while other globals are still being constructed finds
// the map ready. All stores share it.
std::map<std::string, AssetStore::Loader>& Loaders() {
  static std::map<std::string, AssetStore::Loader> loaders;
  return loaders;
}

// The keys of the JSON drive the reading, so fields it does not mention keep the values the object
// was made with, and a misspelt key is an error. Fail must not return: the field pointer is used
// right after the null check.
void ReadObjectFields(const TypeInfo& type, void* self, const Json& j, LoadContext& ctx,
                      std::initializer_list<const char*> skip) {
  if (!j.is_object()) ctx.Fail("expected an object of fields");
  for (auto& [key, value] : j.items()) {
    bool skipped = false;
    for (const char* s : skip) skipped = skipped || key == s;
    if (skipped) continue;
    const FieldInfo* f = type.FindField(key);
    LoadContext::Scope scope(ctx, "field", key);
    if (!f) ctx.Fail("unknown field of " + type.name);
    f->read(self, value, ctx);
  }
}
}  // namespace

void ReadStructFields(const TypeInfo& type, void* self, const Json& j, LoadContext& ctx) {
  ReadObjectFields(type, self, j, ctx, {});
  if (!type.afterLoad) return;
  // References to objects of the file are filled in once it is built: the hook must see them.
  if (ctx.AllowsObjectReferences()) {
    // Holds a reference to the type and the bare object pointer, so both must still exist when the
    // deferred hook runs.
    ctx.Defer([&type, self] { type.afterLoad(self); });
  } else {
    type.afterLoad(self);
  }
}

Json WriteStructFields(const TypeInfo& type, const void* self, SaveContext& ctx) {
  // Runs before the fields are read out, so what the hook updates is stored. It may change the
  // object although the caller passed it as const.
  if (type.beforeStore) type.beforeStore(const_cast<void*>(self));
  Json j = Json::object();
  for (auto& f : type.fields) j[f.name] = f.write(self, ctx);
  return j;
}

Prefab::Prefab() = default;
Prefab::~Prefab() = default;

// Does not let a LoadError out: on failure the prefab has no plan and _planError holds the reason.
// The old plan is dropped first, so a bad root cannot leave the previous one in use.
void Prefab::SetRoot(Json root) {
  _plan.reset();
  _planError.clear();
  try {
    _plan = BuildPlan::FromObject(std::move(root), Path().empty() ? std::string("prefab") : Path());
  } catch (const LoadError& e) {
    _planError = e.what();
  }
}

AssetStore::AssetStore(std::vector<std::filesystem::path> contentDirs) : _dirs(std::move(contentDirs)) {}

AssetStore::~AssetStore() { DisableAll(); }

void AssetStore::RegisterLoader(std::string extension, Loader loader) {
  // The key includes the dot, as in ".png", because LoadFromFile looks up path::extension(). A
  // second registration replaces the first, and ".json" is handled before this table is asked.
  Loaders()[std::move(extension)] = std::move(loader);
}

// Makes one spelling per asset, which is the cache key: "assets//ui/./icon.png" becomes
// "assets/ui/icon.png". Absolute paths and those with a ".." part give an empty result, even
// "a/../b", so that a name cannot lead out of the content folders.
std::string AssetStore::Normalize(std::string_view path) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.empty() || p[0] == '/') return {};
  std::vector<std::string> parts;
  size_t start = 0;
  // After a trailing slash `start` equals the length; the part is then empty and is skipped.
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") return {};
    if (!part.empty() && part != ".") parts.push_back(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  return out;
}

std::optional<std::filesystem::path> AssetStore::Resolve(std::string_view path) const {
  std::string n = Normalize(path);
  if (n.empty()) return std::nullopt;
  std::error_code ec;
  for (auto& d : _dirs) {
    auto f = d / n;
    // The first folder that has the file wins, so the order of _dirs decides which copy is used.
    if (std::filesystem::is_regular_file(f, ec)) return f;
  }
  return std::nullopt;
}

std::string AssetStore::NotFoundText() const {
  if (_dirs.empty()) return "not found: there are no content folders";
  std::string out = "not found in ";
  for (size_t i = 0; i < _dirs.size(); ++i) out += (i ? ", " : "") + _dirs[i].string();
  return out;
}

std::vector<std::string> AssetStore::ListFiles(std::string_view folder, std::string_view extension) const {
  // The set lists a file present in several content folders once and gives a sorted result,
  // whatever order the file system uses.
  std::set<std::string> found;
  std::string n = Normalize(folder);
  std::error_code ec;
  for (auto& d : _dirs) {
    const std::filesystem::path dir = n.empty() ? d : d / n;
    // A content folder that lacks this subfolder sets `ec` and skips the loop; it is cleared below
    // for the next one.
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->path().extension() != extension) continue;
      found.insert(n.empty() ? it->path().filename().string() : n + "/" + it->path().filename().string());
    }
    ec.clear();
  }
  return {found.begin(), found.end()};
}

std::optional<std::string> AssetStore::ReadText(std::string_view path, std::string& error) const {
  auto f = Resolve(path);
  if (!f) {
    error = NotFoundText();
    return std::nullopt;
  }
  auto text = ReadWholeFile(*f);
  if (!text) error = "cannot be read";
  return text;
}

bool AssetStore::IsLoaded(std::string_view path) const { return _cache.find(Normalize(path)) != _cache.end(); }

std::shared_ptr<Asset> AssetStore::Acquire(std::string_view path, std::string& error) {
  // Content names its assets by their normal paths: found as written, mostly.
  if (auto it = _cache.find(path); it != _cache.end()) return it->second;
  std::string n = Normalize(path);
  if (n.empty()) {
    error = "'" + std::string(path) + "' is not a content path";
    return nullptr;
  }
  if (auto it = _cache.find(n); it != _cache.end()) return it->second;
  return LoadFromFile(n, error);
}

std::shared_ptr<Asset> AssetStore::LoadFromFile(const std::string& path, std::string& error) {
  std::string ext = std::filesystem::path(path).extension().string();
  if (ext == ".json") {
    auto text = ReadText(path, error);
    if (!text) return nullptr;
    // Tried before parsing, since a usable plan makes reading the JSON tree unnecessary.
    if (auto baked = BakedPrefab(path, *text)) return baked;
    JsonRead read = ReadJson(*text);
    if (!read.ok()) {
      error = "does not parse: " + read.error;
      return nullptr;
    }
    Json& j = read.value;
    // "root" decides before "type" is looked at: an object with both is a prefab.
    if (j.is_object() && j.contains("root")) {
      auto prefab = std::make_shared<Prefab>();
      try {
        prefab->_plan = BuildPlan::FromObject(std::move(j["root"]), path);
      } catch (const LoadError& e) {
        error = e.what();
        return nullptr;
      }
      prefab->_path = path;
      prefab->SetName(std::filesystem::path(path).stem().string());
      // Cached only after the plan was built, so a failed load leaves no entry and the next
      // Acquire reads the file again.
      _cache[path] = prefab;
      return prefab;
    }
    return LoadDataAsset(path, j, error);
  }
  auto it = Loaders().find(ext);
  if (it == Loaders().end()) {
    error = "no loader for '" + ext + "' files";
    return nullptr;
  }
  auto file = Resolve(path);
  if (!file) {
    error = NotFoundText();
    return nullptr;
  }
  auto a = it->second(*file, error);
  if (!a) return nullptr;
  a->_path = path;
  // A name set by the loader is kept; otherwise "ui/icon.png" is named "icon".
  if (a->Name().empty()) a->SetName(std::filesystem::path(path).stem().string());
  _cache[path] = a;
  return a;
}

std::shared_ptr<Asset> AssetStore::BakedPrefab(const std::string& path, const std::string& text) {
  // Beside the file that was read: "<name>.plan".
  auto file = Resolve(path);
  if (!file) return nullptr;
  std::filesystem::path planFile = *file;
  planFile.replace_extension(".plan");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(planFile, ec)) return nullptr;
  const auto baked = ReadWholeFile(planFile);
  if (!baked || baked->empty()) return nullptr;
  std::string why;
  auto plan = BuildPlan::FromBaked(*baked, text, path, why);
  // A rejected plan is not a load error: null sends LoadFromFile on to the JSON it has already
  // read.
  if (!plan) {
    Log::Info("Prefab '{}': its baked plan is not used ({}); the JSON is read", path, why);
    return nullptr;
  }
  auto prefab = std::make_shared<Prefab>();
  prefab->_plan = std::move(plan);
  prefab->_baked = true;
  prefab->_path = path;
  prefab->SetName(std::filesystem::path(path).stem().string());
  _cache[path] = prefab;
  return prefab;
}

std::shared_ptr<Asset> AssetStore::LoadDataAsset(const std::string& path, const Json& j, std::string& error) {
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
    error = "a data asset needs a \"type\"";
    return nullptr;
  }
  std::string typeName = j["type"].get<std::string>();
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (!type || type->kind != TypeKind::DataAsset || !type->create) {
    error = "unknown data asset type '" + typeName + "'";
    return nullptr;
  }
  // The kind check above is what permits this cast and the later one to DataAsset.
  std::shared_ptr<Asset> asset(static_cast<Asset*>(type->create().release()));
  asset->_path = path;
  asset->SetName(std::filesystem::path(path).stem().string());
  // In the cache before its fields are read, so that assets referring to each other resolve.
  _cache[path] = asset;
  LoadContext ctx(path, this);
  try {
    ReadObjectFields(*type, static_cast<EngineObject*>(asset.get()), j, ctx, {"type"});
  } catch (const LoadError& e) {
    // Takes the half-read asset out again, so that a later Acquire does not find it.
    _cache.erase(path);
    error = e.what();
    return nullptr;
  }
  for (auto& dep : ctx.UsedAssets()) {
    // An asset that refers to itself would otherwise keep itself alive through its own list.
    if (dep != asset) asset->_dependencies.push_back(dep);
  }
  static_cast<DataAsset*>(asset.get())->OnAfterLoad();
  Enable(*asset);
  return asset;
}

void AssetStore::Enable(Asset& a) {
  if (a._enabled) return;
  // Set before the hook runs, so a nested call for the same asset returns at once. Disable does
  // the same.
  a._enabled = true;
  if (auto* d = dynamic_cast<DataAsset*>(&a)) d->OnEnable();
}

void AssetStore::Disable(Asset& a) {
  if (!a._enabled) return;
  a._enabled = false;
  if (auto* d = dynamic_cast<DataAsset*>(&a)) d->OnDisable();
}

// Adds the asset and whatever it depends on, directly or through others. `out` also serves as the
// list of visited assets, which ends the recursion when assets refer to each other and lets
// several calls share one list without duplicates.
void AssetStore::CollectClosure(const std::shared_ptr<Asset>& asset, std::vector<std::shared_ptr<Asset>>& out) const {
  if (!asset || std::find(out.begin(), out.end(), asset) != out.end()) return;
  out.push_back(asset);
  for (auto& d : asset->_dependencies) CollectClosure(d, out);
}

// Counts once per list entry. RemoveSceneUse has to get the same assets back, or the counts no
// longer match the loaded scenes.
void AssetStore::AddSceneUse(const std::vector<std::shared_ptr<Asset>>& assets) {
  for (auto& a : assets) ++a->_sceneUsers;
}

void AssetStore::RemoveSceneUse(const std::vector<std::shared_ptr<Asset>>& assets) {
  for (auto& a : assets) {
    // The count goes down for pinned assets too, but they stay loaded. With two scenes using an
    // asset, the first removal leaves 1 and stops here; the second goes on.
    if (--a->_sceneUsers > 0 || a->_pinned) continue;
    a->_sceneUsers = 0;
    // The scene that goes is often loaded again at once (a reload): what it would read
    // again the same waits.
    if (a->Unchanging()) {
      _unused.push_back(a);
      continue;
    }
    Disable(*a);
    // Assets made at run time have no path and so no cache entry.
    if (!a->_path.empty()) _cache.erase(a->_path);
  }
}

void AssetStore::ReleaseUnused() {
  // Taken out first, so that a hook which releases further assets fills a new list and not the one
  // being walked.
  auto unused = std::move(_unused);
  _unused.clear();
  for (auto& a : unused) {
    // A scene loaded in the meantime may have taken the asset up again; it then stays enabled and
    // cached.
    if (a->_sceneUsers > 0 || a->_pinned) continue;
    Disable(*a);
    // The path may by now belong to a newer object, whose entry must stay.
    if (auto it = _cache.find(a->_path); it != _cache.end() && it->second == a) _cache.erase(it);
  }
}

void AssetStore::DisableAll() {
  // Copy first: disable hooks may release other assets.
  std::vector<std::shared_ptr<Asset>> all;
  for (auto& [p, a] : _cache) all.push_back(a);
  for (auto& a : _runtime) all.push_back(a);
  // The cache is still filled while the hooks run, and the copied list keeps the assets alive
  // until the end of this method. Those disabled earlier are passed over by their flag.
  for (auto& a : all) Disable(*a);
  _cache.clear();
  _runtime.clear();
  _unused.clear();
}

}  // namespace vd
