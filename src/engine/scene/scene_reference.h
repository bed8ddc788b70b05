// A configured reference to a scene of the build, by name; loads it asynchronously.
#pragma once

#include "engine/scene/scene.h"
#include "engine/serial/codec.h"

#include <string>

namespace vd {

struct SceneReference {
  std::string sceneName;

  bool IsSet() const { return !sceneName.empty(); }
  SceneOperationPtr LoadAsync() const;
  SceneOperationPtr UnloadAsync() const;
  bool operator==(const SceneReference&) const = default;
};

template <>
struct Codec<SceneReference> {
  static void Read(SceneReference& r, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      r.sceneName.clear();
      return;
    }
    if (!j.is_string()) ctx.Fail("expected a scene name");
    r.sceneName = j.get<std::string>();
  }
  static Json Write(const SceneReference& r, SaveContext&) { return r.sceneName; }
};

}  // namespace vd
