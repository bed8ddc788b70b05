// Scene: one loaded scene as the objects see it: its name, build index and handle, its root
// objects in order, and the assets its objects use. The scene system (scene/) loads and unloads
// scenes; the object system keeps the roots as objects are made, moved and destroyed.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vd {

class Asset;
class SceneObject;

class Scene {
 public:
  const std::string& Name() const { return _name; }
  int BuildIndex() const { return _buildIndex; }
  int Handle() const { return _handle; }
  bool IsLoaded() const { return _loaded; }
  bool IsSurvivalArea() const { return _survival; }
  const std::vector<SceneObject*>& Roots() const { return _roots; }

 private:
  friend class SceneSystem;
  friend class ObjectSystem;
  std::string _name;
  int _buildIndex = -1;
  int _handle = 0;
  bool _loaded = false;
  bool _survival = false;
  std::vector<SceneObject*> _roots;
  std::vector<std::shared_ptr<Asset>> _assets;  // every asset its objects reference
};

}  // namespace vd
