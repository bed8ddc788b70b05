// SnowEditor: an editing aid on a snowy prop; its command hides the snow (the first child) so
// that the shape under it can be worked on. Nothing happens at run time.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace game {

class SnowEditor : public vd::Component {
  VD_TYPE(SnowEditor, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<SnowEditor>& t);

  // --- editor command ---
  void DisableSnow();
};

}  // namespace game
