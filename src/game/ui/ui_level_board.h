// UILevelBoard: "Level N" for the saved level, filled in once at its first frame (the
// gameplay scene is built anew for every wave).
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace vd {
class Text;
}

namespace game {

class UILevelBoard : public vd::Component {
  VD_TYPE(UILevelBoard, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UILevelBoard>& t);

 protected:
  void OnFirstFrame() override;

 private:
  vd::Ref<vd::Text> _tmpLevel;
};

}  // namespace game
