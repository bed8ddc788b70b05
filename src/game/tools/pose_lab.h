// PoseLab: the developer scene's desk for authoring poses. It holds one fighter still for the
// limb handles (its animator off), and its overlay picks the skin, and saves the rig's pose
// to a pose file or loads one onto the rig through the pose recorder. Pose files are
// content/assets/poses/<Name>.json (the authored content folder, or wherever the pose
// already is); their icons are drawn by the next build.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/data/types.h"
#include "game/fighters/character.h"
#include "game/tools/save_pose_helper.h"

#include <string>
#include <vector>

namespace game {

class PoseLab : public vd::Component {
  VD_TYPE(PoseLab, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<PoseLab>& t);

  void SelectSkin(TypeSkin skin);
  TypeSkin Skin() const { return _skin; }
  // By pose name ("Guard"); false with a status line when it failed.
  bool SavePose(const std::string& name);
  bool LoadPose(const std::string& name);
  const std::string& Status() const { return _status; }
  // Names of the pose files in the content folders, sorted.
  std::vector<std::string> PoseNames() const;
  Character* Fighter() const { return _fighter.Get(); }
  SavePoseHelper* Recorder() const { return _recorder.Get(); }

 protected:
  void OnFirstFrame() override;
  void OnOverlay() override;

 private:
  std::filesystem::path PoseFile(const std::string& name) const;
  void SelectSkin(TypeSkin skin, bool handles);
  void HoldStill();
  void ShowHandles();
  bool HandlesShown() const;

  vd::Ref<Character> _fighter;
  vd::Ref<SavePoseHelper> _recorder;
  TypeSkin _skin = TypeSkin::Blue;
  std::string _startPose;  // a pose name put on at the first frame; empty: none

  std::string _status;
  std::string _nameBuffer = "NewPose";
  vd::Ref<CharacterPoseInfoSO> _pose;
};

}  // namespace game
