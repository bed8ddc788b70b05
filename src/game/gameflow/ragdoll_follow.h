// RagdollFollow: keeps a view on the player's fighter once it has been launched on the bonus
// level: it eases toward the rag doll's root body plus an offset and looks at the body, so the
// flight stays in the picture. Before the launch it stays where it was authored.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace game {

class PlayerController;

class RagdollFollow : public vd::Component {
  VD_TYPE(RagdollFollow, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<RagdollFollow>& t);

 protected:
  void OnAfterFrame() override;

 private:
  vd::Ref<PlayerController> _player;
  vd::Vec3 _offset{0, 3, -6};
  float _speed = 4;  // fraction of the way per second
};

}  // namespace game
