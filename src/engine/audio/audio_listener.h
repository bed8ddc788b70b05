// AudioListener: the ears of positional sound, usually on the game camera. One is heard:
// the one enabled last; enabling a second while one is active warns. With none, sound is
// heard from the world origin facing +z.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace vd {

class AudioListener : public Component {
  VD_TYPE(AudioListener, Component)
 public:
  static void Describe(TypeBuilder<AudioListener>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool _registered = false;
};

}  // namespace vd
