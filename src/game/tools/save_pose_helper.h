// SavePoseHelper: the pose recorder. Save records the rig's pose into the pose asset, bone by
// bone in the rig's order; Load puts the asset's pose onto the rig at once. WriteFile stores
// the asset as its JSON file and ReadFile reads one back into it, which is how the enemies'
// poses are authored.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/data/character_pose_info.h"
#include "game/fighters/character_rig.h"

#include <filesystem>
#include <string>

namespace game {

class SavePoseHelper : public vd::Component {
  VD_TYPE(SavePoseHelper, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<SavePoseHelper>& t);

  void Save();
  void Load();

  // The pose asset as a content file ({"type": "CharacterPoseInfoSO", ...}); false with a
  // warning naming the file when it cannot be written or read. `iconPath` names the icon of
  // a pose whose icon asset is not loaded (a new one: the build draws its icon).
  bool WriteFile(const std::filesystem::path& file, const std::string& iconPath = {}) const;
  bool ReadFile(const std::filesystem::path& file);
  static std::string ToJsonText(const CharacterPoseInfoSO& pose, const std::string& iconPath = {});

  CharacterRig* Rig() const { return _rig.Get(); }
  void SetRig(CharacterRig* rig) { _rig = vd::Ref<CharacterRig>(rig); }
  CharacterPoseInfoSO* Data() const { return _data.Get(); }
  void SetData(CharacterPoseInfoSO* data) { _data = vd::Ref<CharacterPoseInfoSO>(data); }

 private:
  vd::Ref<CharacterRig> _rig;
  vd::Ref<CharacterPoseInfoSO> _data;
};

}  // namespace game
