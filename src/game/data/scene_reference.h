// SceneReference: names a scene of the build list; configured as the scene's name.
#pragma once

#include "engine/scene/scene.h"
#include "engine/serial/codec.h"

#include <string>

namespace game {

struct SceneReference {
  std::string SceneName;

  bool IsValid() const { return !SceneName.empty(); }
  // Additive asynchronous load of the named scene.
  vd::SceneOperationPtr LoadSceneAsync() const;

  bool operator==(const SceneReference&) const = default;
};

}  // namespace game

namespace vd {

template <>
struct Codec<game::SceneReference> {
  static void Read(game::SceneReference& r, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      r.SceneName.clear();
      return;
    }
    if (!j.is_string()) ctx.Fail("expected a scene name");
    r.SceneName = j.get<std::string>();
  }
  static Json Write(const game::SceneReference& r, SaveContext&) { return r.SceneName; }
};

}  // namespace vd
