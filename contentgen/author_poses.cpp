/*
 * Records the enemy poses by posing a loaded fighter in a headless engine. Each stance is solved
 * into bone transforms, set on the fighter's rig and read back by the recorder, which writes the
 * pose file into the content folder; an icon goes to the output folder. The fighter is loaded once
 * and reused, so each stance sets every bone anew. A missing fighter or a rig that doesn't line up
 * ends the run before anything is recorded, while a later failure only turns the result false.
 */
#include "contentgen/author_poses.h"

#include "contentgen/fighter_assets.h"
#include "contentgen/pose_assets.h"
#include "contentgen/posing.h"
#include "engine/app/engine.h"
#include "engine/app/headless.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/fighters/skin_controller.h"
#include "game/tools/save_pose_helper.h"

#include <filesystem>

namespace contentgen {

bool AuthorEnemyPoses(const std::string& outDir, const std::string& contentDir, const Rig& rig,
                      const std::vector<SkinBody>& bodies) {
  namespace fs = std::filesystem;
  const SkinBody* iconBody = nullptr;
  for (const SkinBody& b : bodies)
    if (b.type == kPoseIconSkin) iconBody = &b;
  if (!iconBody) return false;

  const fs::path data = fs::temp_directory_path() / "contentgen-author-poses";
  vd::EngineConfig config;
  config.dataDir = data;
  // outDir is listed too, so that the prefab and the icons written below can be loaded by their
  // relative paths.
  config.contentDirs = {fs::path(contentDir), fs::path(outDir)};
  config.seed = 1;
  bool ok = true;
  {
    vd::HeadlessRunner runner(config);
    vd::Engine& engine = runner.GetEngine();
    auto* prefab = engine.Assets().Load<vd::Prefab>(kFighterPrefab);
    vd::SceneObject* fighter = prefab ? vd::Instantiate(*prefab) : nullptr;
    auto* skins = fighter ? fighter->GetComponent<game::SkinController>() : nullptr;
    if (!skins || !skins->Init(game::TypeSkin::Blue) || !skins->CurrentSkin()->CharacterRig()) {
      vd::Log::Error("contentgen: no fighter with a rig in \"{}\" below \"{}\" (build first)", kFighterPrefab, outDir);
      return false;
    }
    game::CharacterRig* fighterRig = skins->CurrentSkin()->CharacterRig();
    const auto& iks = fighterRig->CharacterIKs();
    // Poses are applied by index, so the rig's list must match the humanoid in length and, checked
    // next, in order by name; otherwise a rotation would land on another bone.
    if (iks.size() != rig.bones.size()) {
      vd::Log::Error("contentgen: the fighter's rig lists {} bones, the humanoid has {}", iks.size(), rig.bones.size());
      return false;
    }
    for (size_t i = 0; i < iks.size(); ++i) {
      if (!iks[i] || iks[i]->GetObject().Name() != rig.bones[i].name) {
        vd::Log::Error("contentgen: rig entry {} is not the bone \"{}\"", i, rig.bones[i].name);
        return false;
      }
    }
    auto* recorder = vd::CreateObject("PoseRecorder")->AddComponent<game::SavePoseHelper>();
    recorder->SetRig(fighterRig);
    for (const Stance& stance : EnemyStances()) {
      const RigPose pose = Solve(rig, stance);
      for (size_t i = 0; i < iks.size(); ++i) {
        vd::Transform& t = iks[i]->GetTransform();
        t.SetLocalPosition(pose.position[i]);
        t.SetLocalRotation(pose.rotation[i]);
      }
      const fs::path icon = fs::path(outDir) / PoseIconPath(stance.name);
      std::error_code ec;
      fs::create_directories(icon.parent_path(), ec);
      // The icon must be on disk before the asset store is asked for it two lines down.
      ok &= WritePng(RenderPoseIcon(rig, *iconBody, pose), icon.string());
      auto* asset = engine.Assets().Create<game::CharacterPoseInfoSO>(stance.name);
      asset->SprIcon = vd::Ref<vd::Asset>(engine.Assets().Load<vd::Asset>(PoseIconPath(stance.name)));
      recorder->SetData(asset);
      recorder->Save();
      const fs::path file = fs::path(contentDir) / "assets/poses" / (stance.name + ".json");
      if (recorder->WriteFile(file)) {
        vd::Log::Info("contentgen: wrote {}", file.string());
      } else {
        ok = false;
      }
    }
    engine.Shutdown();
  }
  std::error_code ec;
  // The engine is shut down and its runner destroyed by the end of the block above, so the
  // temporary data folder goes only after they have finished with it.
  fs::remove_all(data, ec);
  return ok;
}

}  // namespace contentgen
