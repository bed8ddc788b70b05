// A stored pose: one local placement per bone of the pose rig, in the rig's bone order.
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/math.h"
#include "engine/object/type_builder.h"

#include <vector>

namespace game {

struct PosRotInfo {
  VD_STRUCT(PosRotInfo)
 public:
  vd::Vec3 Pos{0.0f};
  vd::Quat Rot = glm::identity<vd::Quat>();
  static void Describe(vd::TypeBuilder<PosRotInfo>& t);
};

class CharacterPoseInfoSO : public vd::DataAsset {
  VD_TYPE(CharacterPoseInfoSO, vd::DataAsset)
 public:
  // The pose card's icon: an image asset (sprite).
  vd::Ref<vd::Asset> SprIcon;
  std::vector<PosRotInfo> PosRotInfos;
  // Not yet recorded from the rig: an empty pose is accepted only while this is set.
  bool IsPending = false;

  static void Describe(vd::TypeBuilder<CharacterPoseInfoSO>& t);
};

}  // namespace game
