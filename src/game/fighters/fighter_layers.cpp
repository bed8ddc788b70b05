#include "game/fighters/fighter_layers.h"

#include "engine/physics/layer_matrix.h"

namespace game::layers {
namespace {

// Before any engine reads physics.json.
[[maybe_unused]] const bool kLayersNamed = [] {
  for (const NamedLayer& l : kNamed) vd::NameLayer(l.name, l.layer);
  return true;
}();

}  // namespace
}  // namespace game::layers
