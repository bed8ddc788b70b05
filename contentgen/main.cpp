// contentgen --out <dir> --content <dir>: makes the content that is generated rather than
// drawn by hand (see export.h, fighter_assets.h and pose_assets.h for the files).
// Deterministic: the same sources give byte-identical files.
//
// contentgen --author-poses --out <dir> --content <dir>: the pose authoring run. It poses the
// generated fighter (from a previous build's <out>) in every enemy stance, records each with
// the pose recorder and writes <content>/assets/poses/<Pose>.json (see author_poses.h).
#include "contentgen/author_poses.h"
#include "contentgen/bonus_stage.h"
#include "contentgen/export.h"
#include "contentgen/fighter_assets.h"
#include "contentgen/flow_sprites.h"
#include "contentgen/humanoid.h"
#include "contentgen/load_forms.h"
#include "contentgen/icons.h"
#include "contentgen/pose_assets.h"
#include "contentgen/skins.h"
#include "contentgen/sounds.h"
#include "contentgen/stages.h"
#include "contentgen/ui_sprites.h"
#include "contentgen/weapon_assets.h"
#include "engine/core/log.h"

#include <string>
#include <string_view>

int main(int argc, char** argv) {
  std::string out, content;
  bool authorPoses = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--out" || arg == "--content") && i + 1 < argc) {
      (arg == "--out" ? out : content) = argv[++i];
    } else if (arg == "--author-poses") {
      authorPoses = true;
    } else {
      vd::Log::Error("contentgen: unknown or incomplete argument \"{}\"", arg);
      vd::Log::Error("usage: contentgen [--author-poses] --out <dir> [--content <dir>]");
      return 2;
    }
  }
  if (out.empty() || (authorPoses && content.empty())) {
    vd::Log::Error("usage: contentgen [--author-poses] --out <dir> [--content <dir>]");
    return 2;
  }

  const contentgen::Rig& rig = contentgen::HumanoidRig();
  const auto bodies = contentgen::BuildAllSkins(rig);
  if (authorPoses) return contentgen::AuthorEnemyPoses(out, content, rig, bodies) ? 0 : 1;

  bool ok = contentgen::WriteHumanoidContent(out, rig, bodies);
  ok &= contentgen::WriteFighterAssets(out, rig, bodies);
  ok &= contentgen::WritePoseIcons(out, content, rig, bodies);
  ok &= contentgen::WriteStanceSheet(out, rig, bodies);
  ok &= contentgen::WriteSounds(out);
  ok &= contentgen::WriteStageAssets(out);
  ok &= contentgen::WriteIcons(out, rig, bodies);
  ok &= contentgen::WriteUiSprites(out, contentgen::BuildUiSprites());
  ok &= contentgen::WriteWeaponAssets(out);
  ok &= contentgen::WriteBonusStage(out);
  ok &= contentgen::WriteFlowSprites(out);
  // Last: the prefabs as written.
  ok &= contentgen::BakePrefabs(out);
  return ok ? 0 : 1;
}
