// Build plans: a scene or prefab file read once into what its objects are built from (the
// scene builder, scene/scene_builder.h, builds them). Its objects in file order, each with its
// name, tag, layer, transform and components checked, their types and fields looked up, and
// equal components (a thousand cubes of one body are one component) sharing one entry; the
// file's JSON tree is taken apart into the plan, not copied. A prefab keeps its plan, and
// every instance is built from it. Prefab instances inside a file keep their JSON (the
// prefab, its overrides), applied as the file gives them. Generated prefabs also carry their
// plan baked, which loads without reading the JSON.
#pragma once

#include "engine/core/math.h"
#include "engine/serial/context.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vd {

struct FieldInfo;
struct TypeInfo;

class BuildPlan {
 public:
  // Reads the objects of a file: one root (a prefab) or a list (a scene). `where` names the
  // file in errors. The JSON is taken apart. Throws a LoadError.
  static std::shared_ptr<const BuildPlan> FromObject(Json root, const std::string& where);
  static std::shared_ptr<const BuildPlan> FromList(Json objects, const std::string& where);

  // A prefab's plan in a compact file form, made from the prefab's JSON text (generated
  // prefabs carry one beside them, "<name>.plan"). Throws a LoadError when the text is not a
  // prefab that reads.
  static std::string Bake(std::string_view prefabText, const std::string& where);
  // The plan of a baked form, provided it was made from exactly `prefabText`; null with the
  // reason otherwise (the caller then reads the JSON).
  static std::shared_ptr<const BuildPlan> FromBaked(std::string_view baked, std::string_view prefabText,
                                                    const std::string& where, std::string& error);

  // The values of one component (or transform) as the file gives them, in the order they are
  // read; shared by every object of every plan that has the same (cubes of all skins).
  struct Fields {
    const TypeInfo* type = nullptr;
    bool component = true;                                         // else a transform's
    int enabled = -1;                                              // -1: not given
    Json json;                                                     // the component as written
    std::string_view typeName;                                     // of `json`, for errors
    std::vector<std::pair<const FieldInfo*, const Json*>> values;  // into `json`
  };

  struct Node {
    std::string id;  // the id in its file, empty when none
    // A plain object's name; a prefab instance's as written, if any. Names and tags repeat
    // (a thousand cubes called "Voxel"): each text is kept once for every plan.
    const std::string* name = nullptr;
    const TypeInfo* transformType = nullptr;
    const std::string* tag = nullptr;  // null: not given
    const Fields* transform = nullptr;
    const Json* json = nullptr;  // a prefab instance: its JSON
    int end = 0;                 // one past its last descendant
    uint32_t firstComponent = 0, componentCount = 0, childCount = 0;
    int8_t layer = -1, active = -1, traced = -1;
    bool instance = false;
    bool named = false;  // a name is written
    // A plain transform's values are read once (`direct`): position, rotation, scale as given
    // (the rotation as its numbers, turned into one when built, where the code that turns them
    // runs); any other transform keeps its fields.
    bool direct = false;
    uint8_t given = 0;  // 1 position, 2 rotation, 4 scale
    uint8_t rotationCount = 0;
    Vec3 position{0}, scale{1};
    float rotation[4] = {0, 0, 0, 1};

    // What errors call it: its id, name or "?".
    std::string_view Label() const {
      return !id.empty() ? std::string_view(id) : named ? std::string_view(*name) : "?";
    }
  };

  const std::vector<Node>& Nodes() const { return _nodes; }
  std::span<const Fields* const> Components(const Node& n) const {
    return {_components.data() + n.firstComponent, n.componentCount};
  }
  // The node of an id of this file, or -1.
  int NodeOf(std::string_view id) const;

 private:
  struct Builder;
  class SharedFields;
  // Gives back the room its lists grew into.
  void Trim();
  // The id table, once every node is read; fails on an id given twice.
  void IndexIds(LoadContext& ctx);
  std::vector<Node> _nodes;
  // Ids and their nodes, sorted by id (views of the nodes' ids).
  std::vector<std::pair<std::string_view, int>> _ids;
  std::vector<std::shared_ptr<const Fields>> _fields;  // every entry its nodes use
  std::vector<const Fields*> _components;              // each node's, one after another
  std::vector<std::unique_ptr<Json>> _json;            // its prefab instances' JSON
};

}  // namespace vd
