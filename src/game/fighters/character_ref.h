// CharacterRef: the fighter's references; for now its death effect, switched on when it dies.
#pragma once

#include "engine/object/component.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"

namespace game {

class CharacterRef : public vd::Component {
  VD_TYPE(CharacterRef, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<CharacterRef>& t);
  vd::SceneObject* EffDie() const { return _effDie.Get(); }

 private:
  vd::Ref<vd::SceneObject> _effDie;
};

}  // namespace game
