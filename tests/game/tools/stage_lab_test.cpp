// The stage lab: it loads each map's stage beside itself, sets it up as a wave would and
// stands the two fighters on their marks; under a display it draws every stage from the
// wave's views into <test tmp>/stages/<Map>_<View>.png, to look at.
#include "fixtures/drawing_window.h"
#include "fixtures/engine_fixture.h"

#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "game/gameflow/camera_manager.h"
#include "game/gameflow/map_controller.h"
#include "game/gameflow/stage_marks.h"
#include "game/gameflow/trap_controller.h"
#include "game/tools/stage_lab.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using game::StageLab;
using game::StageView;
using game::TypeMap;

bool WaitReady(vd::Engine& engine, StageLab* lab, int frames = 60) {
  for (int i = 0; i < frames && !lab->IsReady(); ++i) engine.RunFrame(1.0 / 60.0);
  return lab->IsReady();
}

TEST(StageLab, LoadsEachStageAndStandsTheFightersOnTheirMarks) {
  fixtures::EngineFixture f;
  ASSERT_TRUE(f.LoadScene("StageLab"));
  auto* lab = vd::FindByType<StageLab>();
  ASSERT_TRUE(lab);
  for (TypeMap map : {TypeMap::Forest_Winter, TypeMap::Desert, TypeMap::Forest_Summer}) {
    SCOPED_TRACE(vd::EnumName(map));
    lab->ShowMap(map);
    ASSERT_TRUE(WaitReady(f.GetEngine(), lab));
    ASSERT_TRUE(lab->StageScene());
    // Only the chosen stage is loaded: the one shown before went first.
    int stages = 0;
    for (vd::Scene* s : f.GetEngine().Scenes().LoadedScenes()) {
      for (TypeMap m : vd::EnumValues<TypeMap>()) stages += s->Name() == vd::EnumName(m);
    }
    EXPECT_EQ(stages, 1);
    ASSERT_TRUE(game::MapController::I() && game::TrapController::I());
    EXPECT_FALSE(game::MapController::I()->Cliffs()->ActiveSelf()) << "no jump path";
    EXPECT_EQ(lab->Player()->GetTransform().Position(), game::marks::Player(game::marks::kStartX));
    EXPECT_EQ(lab->Enemy()->GetTransform().Position(), game::marks::Enemy(game::marks::kStartX));
  }
  lab->ShowWave(TypeMap::Desert, true, false, false);
  lab->SetMarks(game::StageMarksKind::Home);
  ASSERT_TRUE(WaitReady(f.GetEngine(), lab));
  EXPECT_TRUE(game::MapController::I()->Cliffs()->ActiveSelf());
  EXPECT_EQ(lab->Player()->GetTransform().Position(),
            game::marks::Player(game::marks::kHomeX, game::marks::kJumpHomeY));

  auto* cams = game::CameraManager::I();
  ASSERT_TRUE(cams);
  for (StageView v : vd::EnumValues<StageView>()) {
    lab->ShowView(v);
    f.Frames(1);
    int active = 0;
    for (vd::Camera* c : vd::FindAllByType<vd::Camera>()) active += c->GetObject().ActiveInHierarchy();
    EXPECT_EQ(active, 1) << vd::EnumName(v);
  }
}

std::filesystem::path ShotFolder() {
  const char* tmp = std::getenv("VD_TEST_TMP");
  auto dir = std::filesystem::path(tmp && *tmp ? tmp : std::filesystem::temp_directory_path().string()) / "stages";
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(StageLab, DrawsEveryStageFromTheWavesViews) {
  std::string error;
  vd::WindowOptions options;
  options.width = 540;
  options.height = 960;
  auto window = fixtures::OpenDrawingWindow(options, error);
  if (!window) GTEST_SKIP() << error;
  fixtures::TempDir data("stages");
  vd::EngineConfig config;
  config.dataDir = data.Path();
  config.headless = false;
  config.screenWidth = window->Width();
  config.screenHeight = window->Height();
  config.seed = 5;
  vd::Engine engine(config);
  fixtures::DrawOnlyScreenshots(engine);
  auto op = engine.Scenes().LoadAsync("StageLab");
  for (int i = 0; i < 10 && !op->IsDone(); ++i) engine.RunFrame(1.0 / 60.0);
  auto* lab = vd::FindByType<StageLab>();
  ASSERT_TRUE(lab);
  lab->SetOverlay(false);
  const char* only = std::getenv("VD_STAGE_SHOTS");  // "all": every view, for tuning the rig
  const bool all = only && std::string(only) == "all";
  for (TypeMap map : vd::EnumValues<TypeMap>()) {
    for (bool jump : {false, true}) {
      lab->ShowWave(map, jump, false, false);
      ASSERT_TRUE(WaitReady(engine, lab));
      std::vector<StageView> views = jump ? std::vector<StageView>{StageView::HomeJumpPath, StageView::FightJump}
                                          : std::vector<StageView>{StageView::Home, StageView::Fight};
      if (all && !jump) views = vd::EnumValues<StageView>();
      for (StageView v : views) {
        // The home views with the fighters at their start marks (on a jump-path wave at home,
        // on the cliffs); the fight views where the runs end.
        const bool fight = v == StageView::Fight || v == StageView::FightJump;
        lab->SetMarks(fight
                          ? game::StageMarksKind::Fight
                          : (v == StageView::HomeJumpPath ? game::StageMarksKind::Home : game::StageMarksKind::Start));
        lab->ShowView(v);
        const auto file = ShotFolder() / (vd::EnumName(map) + "_" + vd::EnumName(v) + ".png");
        // Long frames, so that the view's blend (real time) is over in a few.
        for (int i = 0; i < 10; ++i) {
          window->PumpEvents(engine);
          engine.RunFrame(0.1);
        }
        ASSERT_TRUE(fixtures::DrawAndCapture(*window, engine, 0, file, error)) << error;
      }
    }
  }
  engine.Shutdown();
}

}  // namespace
