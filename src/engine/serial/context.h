// Contexts of reading and writing configured values: where an error is (file, object,
// component, field), how references to objects and assets resolve.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

// Where the ids of a load's object references are looked up: the objects of one file, or of
// one prefab instance (an id "tank/gun" names the object "gun" of the instance "tank").
class IdScope {
 public:
  virtual ~IdScope() = default;
  virtual SceneObject* FindObject(std::string_view id) const = 0;
};

class LoadContext {
 public:
  // `objects` resolves references to live objects ("@<instance id>"); null: none resolve.
  LoadContext(std::string file, AssetStore* assets, const ObjectSystem* objects = nullptr);
  LoadContext(const LoadContext&) = delete;
  LoadContext& operator=(const LoadContext&) = delete;

  // Throws a LoadError naming the file and the current object, component and field.
  [[noreturn]] void Fail(std::string_view message) const;
  std::string Where() const;

  // One step of the place named in errors: "transform" from ("transform"), "object 'tank'"
  // from ("object", "tank"), "[3]" from an index, "call 3" from ("call", 3), or a whole label.
  // Only the label form costs a copy: the others keep views of the caller's text, which must
  // outlive the load's fix-ups.
  class Scope {
   public:
    Scope(LoadContext& ctx, std::string label) : _ctx(ctx) { _ctx.PushLabel(std::move(label)); }
    Scope(LoadContext& ctx, const char* kind) : _ctx(ctx) { _ctx.Push({kind, nullptr, 0, -1}); }
    Scope(LoadContext& ctx, const char* kind, std::string_view name) : _ctx(ctx) {
      _ctx.Push({kind, name.data() ? name.data() : "", static_cast<uint32_t>(name.size()), -1});
    }
    Scope(LoadContext& ctx, size_t index) : _ctx(ctx) { _ctx.Push({nullptr, nullptr, 0, static_cast<int32_t>(index)}); }
    Scope(LoadContext& ctx, const char* kind, size_t index) : _ctx(ctx) {
      _ctx.Push({kind, nullptr, 0, static_cast<int32_t>(index)});
    }
    ~Scope() { _ctx.Pop(); }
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
  bool AllowsObjectReferences() const { return _scope != nullptr; }
  // The ids that references read now are looked up in (null: no references allowed).
  const IdScope* CurrentScope() const { return _scope; }
  void SetScope(const IdScope* scope) { _scope = scope; }
  // Object references resolve through live ids only ("@12"): copies of live objects.
  void AllowLiveReferences();
  // Object of an id in `scope`, or of "@<instance id>" (a live object); null when missing.
  SceneObject* ResolveObject(const IdScope* scope, std::string_view id) const;
  // Work that needs every object of the load to exist; errors still name the field.
  void Defer(std::function<void()> fixup);
  // A reference to the object `id` names in the current scope, filled in once every object
  // of the load exists; `assign` stores the object (or fails the load naming the field).
  using AssignReference = void (*)(void* target, SceneObject& object, std::string_view id, LoadContext& ctx);
  void DeferReference(void* target, std::string_view id, AssignReference assign);
  void RunDeferred();
  // The JSON read from now on lives until RunDeferred is done (the scene builder's): the
  // references keep views of their ids instead of copies.
  void SetReadsKept(bool kept) { _readsKept = kept; }

 private:
  struct Frame {
    const char* kind = nullptr;  // null: `name` is a whole label
    const char* name = nullptr;  // with `length`; null: none
    uint32_t length = 0;
    int32_t index = -1;
    std::string_view Name() const { return {name, length}; }
  };
  struct Node {
    int parent;
    Frame frame;
  };
  // A reference to fill in, or (no `assign`) the work of index `target`.
  struct Fixup {
    void* target = nullptr;
    AssignReference assign = nullptr;
    const IdScope* scope = nullptr;
    const char* id = nullptr;
    uint32_t length = 0;
    int32_t where = -1;
  };
  void Push(Frame frame);
  void PushLabel(std::string label);
  void Pop();
  // The place now, kept for a fix-up: the frames on the stack become nodes of a tree shared
  // by every fix-up made below them.
  int Snapshot();
  static void Append(std::string& out, const Frame& f);

  std::string _file;
  AssetStore* _assets;
  const ObjectSystem* _objects;
  std::vector<Frame> _stack;
  std::vector<int> _stackNodes;  // the node of each stack frame, -1 until a fix-up needs it
  // Deques: a load makes tens of thousands of these, and a list that doubles holds both
  // copies at once while it grows.
  std::deque<Node> _nodes;
  std::deque<std::string> _texts;  // labels and ids the context keeps itself
  int _replaying = -1;             // while a fix-up runs: the place it was made at
  std::vector<std::shared_ptr<Asset>> _usedAssets;
  std::unordered_set<const Asset*> _used;
  const IdScope* _scope = nullptr;
  std::unique_ptr<IdScope> _liveOnly;
  std::deque<Fixup> _deferred;
  std::vector<std::function<void()>> _work;
  bool _readsKept = false;
};

class SaveContext {
 public:
  // Id to write for a referenced object; by default "@<instance id>".
  std::function<std::string(const SceneObject*)> idOf;
  std::string IdOf(const SceneObject* object) const;
};

}  // namespace vd
