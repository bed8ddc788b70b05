// CharacterRig: the pose bones of one skin's skeleton in a fixed order (depth first, a parent
// before its children). It records the pose the limb handles made and blends the skeleton
// back into a recorded or a stored pose over 2 s of game time. Entry i of a stored pose
// belongs to entry i of the list.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/data/character_pose_info.h"
#include "game/fighters/character_ik.h"

#include <vector>

namespace game {

class CharacterRig : public vd::Component {
  VD_TYPE(CharacterRig, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<CharacterRig>& t);
  static constexpr float kBlendSeconds = 2.0f;

  const std::vector<vd::Ref<CharacterIK>>& CharacterIKs() const { return _characterIKs; }

  void Record();
  // Both start a new blend on every call; a running one goes on beside it.
  void Load();
  void Load(CharacterPoseInfoSO* pose);

  // Authoring: a CharacterIK on every active object below this one, and the list of them
  // in hierarchy order.
  void Init_Editor();

 private:
  void BlendToRecorded(float v);
  void BlendToPose(const CharacterPoseInfoSO& pose, float v);

  std::vector<vd::Ref<CharacterIK>> _characterIKs;
};

}  // namespace game
