// Scenes: files under content/scenes/ listing objects and their components with configured
// values. Loads and unloads are asynchronous operations that complete in request order, at
// most one per frame (phase 3), never inside the requesting call. A load builds every object
// first (find-by-type sees them), then runs creation and enable in file order, then calls the
// completion callback. A survival area holds the objects marked to survive scene loads.
#pragma once

#include "engine/object/scene_roots.h"
#include "engine/routine/routine.h"
#include "engine/serial/context.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vd {

class Asset;
class SceneObject;
class Transform;
class Prefab;
class AssetStore;
class ObjectSystem;
class TraceLog;

class SceneOperation : public AsyncOperation {
 public:
  enum class Kind { Load, Unload };

  Kind GetKind() const { return _kind; }
  const std::string& SceneName() const { return _sceneName; }
  bool IsDone() const override { return _done; }
  bool Succeeded() const { return _succeeded; }
  const std::string& Error() const { return _error; }
  float Progress() const { return _done ? 1.0f : 0.0f; }
  Scene* GetScene() const { return _scene; }

  // Called once when the operation completes (at once when it already has).
  void OnCompleted(std::function<void(SceneOperation&)> callback);

 private:
  friend class SceneSystem;
  Kind _kind = Kind::Load;
  std::string _sceneName;
  Scene* _scene = nullptr;
  bool _done = false;
  bool _succeeded = false;
  std::string _error;
  std::vector<std::function<void(SceneOperation&)>> _callbacks;
};

using SceneOperationPtr = std::shared_ptr<SceneOperation>;

class SceneSystem {
 public:
  SceneSystem(ObjectSystem& objects, AssetStore& assets);
  ~SceneSystem();

  // Build list: scene names by index ("content/build.json").
  void SetBuildList(std::vector<std::string> names);
  const std::vector<std::string>& BuildList() const { return _buildList; }
  int BuildIndexOf(std::string_view name) const;

  // Additive load of a scene by name or build index.
  SceneOperationPtr LoadAsync(std::string_view name);
  SceneOperationPtr LoadAsync(int buildIndex);
  SceneOperationPtr UnloadAsync(std::string_view name);
  SceneOperationPtr UnloadAsync(Scene* scene);
  // Phase 3: completes the oldest pending operation.
  void ProcessOperations();
  bool HasPendingOperations() const { return !_pending.empty(); }
  // Every load operation that failed so far, in order ("<scene>: <error>"); start-up checks it.
  const std::vector<std::string>& LoadFailures() const { return _loadFailures; }
  // The scenes the content folders hold, by name, sorted.
  std::vector<std::string> AvailableScenes() const;

  // Loads a scene file now, outside the frame (start-up, tools); null on failure.
  Scene* LoadNow(std::string_view name, std::string* error = nullptr);

  Scene* ActiveScene() const { return _active; }
  bool SetActiveScene(Scene* scene);
  Scene* FindScene(std::string_view name) const;
  // Loaded scenes in load order (the survival area not included).
  std::vector<Scene*> LoadedScenes() const;
  Scene& SurvivalArea() { return *_survival; }
  // Every scene that find-by-type searches: loaded scenes, then the survival area.
  std::vector<Scene*> SearchOrder() const;

  // Moves the root of the object's hierarchy into the survival area.
  void SurviveSceneLoads(SceneObject* object);

  // Builds a prefab below `parent` (or at the root of the active scene) and runs its hooks.
  SceneObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  // Copy of a live object and its descendants; references inside the copy point into it.
  SceneObject* Clone(const SceneObject& original, Transform* parent = nullptr);

  // Serialises an object and its descendants in the prefab format (for tools and clones).
  Json Serialize(const SceneObject& root) const;

  void UnloadEverything();

  // Requests, completions, unloads and active-scene changes are reported here (null: none).
  void SetTrace(TraceLog* trace) { _trace = trace; }

 private:
  Scene* Build(std::string_view name, std::string* error);
  void Teardown(Scene& scene);
  // The scene starts using these assets and their dependencies (each counted once per scene).
  void UseAssetsIn(Scene& scene, const std::vector<std::shared_ptr<Asset>>& assets);
  Scene* NewScene(std::string name);
  // Reports a change of the active scene since `before` (named `beforeName`).
  void NoteActiveChange(const Scene* before, const std::string& beforeName);

  ObjectSystem& _objects;
  AssetStore& _assets;
  std::vector<std::string> _buildList;
  std::vector<std::unique_ptr<Scene>> _scenes;  // loaded, in load order
  std::unique_ptr<Scene> _survival;
  Scene* _active = nullptr;
  std::vector<SceneOperationPtr> _pending;
  std::vector<std::string> _loadFailures;
  int _nextHandle = 1;
  TraceLog* _trace = nullptr;
};

}  // namespace vd
