// Assets: things loaded from content files and shared by reference. A data asset is a typed
// object read from a JSON file ({"type": "...", field: value, ...}); a channel asset is one
// object for all its users. Other kinds (prefabs, images, sounds, fonts) come from loaders.
#pragma once

#include "engine/object/object.h"
#include "engine/object/type_info.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

class AssetStore;

class Asset : public EngineObject {
 public:
  // Content path it was loaded from ("assets/channels/GameStart.json"); empty when made at
  // run time.
  const std::string& Path() const { return _path; }
  // Content that nothing changes once loaded (prefabs, meshes, images, sprites, animation
  // clips and controllers): when its last scene goes it
  // stays read until the scene requests of the moment are done, so that a scene unloaded and
  // loaded again at once (a reload) finds it.
  virtual bool Unchanging() const { return false; }
  // A field of the asset as content errors name it: "<path>: field '<field>'" (the name when
  // it was made at run time).
  std::string Where(std::string_view field) const {
    return (_path.empty() ? "'" + Name() + "'" : _path) + ": field '" + std::string(field) + "'";
  }

 private:
  friend class AssetStore;
  std::string _path;
  bool _pinned = false;  // loaded by code or made at run time: lives for the whole run
  int _sceneUsers = 0;   // loaded scenes that reference it, directly or through assets
  bool _enabled = false;
  std::vector<std::shared_ptr<Asset>> _dependencies;
};

class DataAsset : public Asset {
 public:
  // After every field was read.
  virtual void OnAfterLoad() {}
  // When loaded (after OnAfterLoad) and when made at run time.
  virtual void OnEnable() {}
  // When no loaded scene references it any more, and at the end of the run.
  virtual void OnDisable() {}
};

}  // namespace vd
