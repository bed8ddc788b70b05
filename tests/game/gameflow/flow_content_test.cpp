// The content the flow relies on: both gameplay scenes load alone, their managers go with
// them, every flow panel is registered, every button does something, the objects a run's trace
// follows are marked, and the scene descriptors name scenes of the build list.
#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/serial/context.h"
#include "engine/store/atomic_file.h"
#include "engine/ui/button.h"
#include "fixtures/engine_fixture.h"
#include "game/gameflow/game_play_controller.h"
#include "game/gameflow/game_scene_so.h"
#include "game/ui/panel_in_game.h"
#include "game/ui/ui_manager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Flattens the scene by walking down from each root, a parent before its children, so nested
// buttons and panels are found as well as root objects. The pointers still belong to the scene and
// are good only while it stays loaded.
std::vector<vd::SceneObject*> ObjectsOf(vd::Scene& scene) {
  std::vector<vd::SceneObject*> out;
  // The lambda calls itself through this variable, so it has to be captured by reference; a copy
  // would be taken before the function is set.
  std::function<void(vd::Transform&)> walk = [&](vd::Transform& t) {
    out.push_back(&t.GetObject());
    for (vd::Transform* c : t.Children()) walk(*c);
  };
  for (vd::SceneObject* root : scene.Roots()) walk(root->GetTransform());
  return out;
}

// One gameplay scene and the type names of the panels it must hold.
struct SceneCase {
  const char* scene;
  std::vector<std::string> panels;
};
// Without this gtest would print the case as raw bytes when a check fails.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene; }

class GameplayScene : public ::testing::TestWithParam<SceneCase> {};

TEST_P(GameplayScene, KeepsTheRulesOfTheFlow) {
  const auto& c = GetParam();
  fixtures::EngineFixture f;
  // The capture starts before the load, so errors logged while the scene comes in are seen.
  // Warnings do not fail the test.
  vd::LogCapture log;
  vd::Scene* scene = f.LoadScene(c.scene);
  ASSERT_NE(scene, nullptr);
  for (auto& l : log.Lines()) EXPECT_NE(l.level, vd::LogLevel::Error) << l.text;
  const auto objects = ObjectsOf(*scene);

  vd::SaveContext ctx;
  // Compared below with a lower bound that grows with the panel list: at least 21 for Gameplay
  // with its eleven panels, 20 for GameplayBonus with its ten.
  int traced = 0;
  for (vd::SceneObject* o : objects) {
    traced += o->Traced();
    for (auto& comp : o->Components()) {
      const vd::TypeInfo* type = comp->Type();
      // The flag is looked up by name in the type's field table, so a new manager that has the
      // field is checked without being listed here. Components without type information or without
      // the field are passed over.
      const vd::FieldInfo* destroy = type ? type->FindField("m_IsNeedDestroy") : nullptr;
      if (destroy) {
        EXPECT_EQ(destroy->write(static_cast<const vd::EngineObject*>(comp.get()), ctx), true)
            << o->Name() << ": " << type->name << " must go with its scene";
      }
    }
    if (auto* button = o->GetComponent<vd::Button>()) {
      EXPECT_TRUE(button->onClick.HasTargets()) << o->Name() << ": a button that does nothing";
    }
  }
  // The ten views, the screens, and on the duel's scene the weapon row and the push button.
  EXPECT_GE(traced, 10 + static_cast<int>(c.panels.size()));

  ASSERT_TRUE(game::UIManager::I());
  for (const std::string& panel : c.panels) {
    vd::LogCapture missing;
    bool found = false;
    for (vd::SceneObject* o : objects) {
      // The match is on the component's type name, not the object's name, so objects may be
      // renamed freely. The |= keeps an earlier match while the loop goes on.
      if (auto* p = o->GetComponent<game::PanelBase>()) found |= p->TypeName() == panel;
    }
    EXPECT_TRUE(found) << panel << " is not in the scene";
  }
  ASSERT_NE(game::GamePlayController::I(), nullptr);
  EXPECT_NE(game::GamePlayController::I()->Player(), nullptr);
}

// The bonus scene has PanelGameWinBonus in place of PanelDoneWave and PanelGameWin. The scene's
// name becomes the test's suffix, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, GameplayScene,
                         ::testing::Values(SceneCase{"Gameplay",
                                                     {"PanelHome", "PanelInGame", "PanelDoneWave", "PanelGameWin",
                                                      "PanelGameOver", "PanelBestDeal", "PanelShop", "PanelSpin",
                                                      "PanelDailyReward", "PanelSetting", "PanelRating"}},
                                           SceneCase{"GameplayBonus",
                                                     {"PanelHome", "PanelInGame", "PanelGameWinBonus", "PanelGameOver",
                                                      "PanelBestDeal", "PanelShop", "PanelSpin", "PanelDailyReward",
                                                      "PanelSetting", "PanelRating"}}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST(FlowContent, TheSceneDescriptorsNameScenesOfTheBuildListAndTheFirstIsTheStart) {
  fixtures::EngineFixture f;
  const auto root = vd::EngineConfig::DefaultContentDirs()[0];
  auto text = vd::ReadWholeFile(root / "build.json");
  ASSERT_TRUE(text);
  // A missing "scenes" key or an entry that is not a string throws here, which gtest reports as a
  // failure.
  auto build = nlohmann::json::parse(*text).at("scenes").get<std::vector<std::string>>();
  // Must stay fatal: the next check reads the first entry.
  ASSERT_FALSE(build.empty());
  EXPECT_EQ(build[0], "Initialization");
  for (const char* d :
       {"assets/scenes/PersistentManagers.json", "assets/scenes/Gameplay.json", "assets/scenes/GameplayBonus.json"}) {
    auto* descriptor = f.GetEngine().Assets().Load<game::GameSceneSO>(d);
    ASSERT_NE(descriptor, nullptr) << d;
    // The name has to match an entry of the list exactly, including upper and lower case.
    EXPECT_NE(std::find(build.begin(), build.end(), descriptor->sceneReference.sceneName), build.end()) << d;
  }
}

}  // namespace
