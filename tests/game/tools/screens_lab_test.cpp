// The ScreensLab developer scene: it loads without a warning, its pages turn, every page opens
// its panel set up as the game would, and under a display every panel is shot (one PNG each
// and a contact sheet, in <build>/test-tmp/shots/ScreensLab; the other variants of the level
// and bonus screens in ScreensLabVariants) without a magenta pixel.
#include "fixtures/engine_fixture.h"
#include "fixtures/panel_shots.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/data/weapon_config.h"
#include "game/tools/panel_shots.h"
#include "game/tools/screens_lab.h"

#include <gtest/gtest.h>

namespace {

vd::SceneObject* Named(vd::Engine& e, const std::string& name) {
  for (auto* o : e.Objects().AllObjects()) {
    if (o->Name() == name) return o;
  }
  return nullptr;
}

vd::Vec2 CentreOf(vd::SceneObject* o) {
  vd::Vec3 c[4];
  static_cast<vd::RectTransform&>(o->GetTransform()).GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

std::vector<std::string> OpenPanels(vd::Engine& e) {
  std::vector<std::string> names;
  for (game::PanelBase* p : game::FindPanels(e)) {
    if (p->GetObject().ActiveSelf()) names.push_back(p->GetObject().Name());
  }
  return names;
}

TEST(ScreensLab, LoadsCleanlyAndEveryPageOpensItsPanel) {
  vd::LogCapture log;
  fixtures::EngineFixture f;
  ASSERT_NE(f.LoadScene("ScreensLab"), nullptr);
  ASSERT_TRUE(f.Runner().RunUntil([] { return game::WeaponConfig::I() != nullptr; }, 60));
  f.Frames(3);
  game::ScreensLab* lab = vd::FindByType<game::ScreensLab>();
  ASSERT_NE(lab, nullptr);
  const auto& pages = game::ScreensLab::Pages();
  for (int i = 0; i < lab->PageCount(); ++i) {
    lab->ShowPage(i);
    f.Frames(2);
    EXPECT_EQ(OpenPanels(f.GetEngine()), std::vector<std::string>{pages[static_cast<size_t>(i)].panel}) << i;
  }
  for (const auto& line : log.Lines()) {
    if (line.level != vd::LogLevel::Info) ADD_FAILURE() << line.text;
  }
  // The arrows turn the pages round.
  lab->ShowPage(0);
  f.Frames(2);
  f.Runner().Tap(CentreOf(Named(f.GetEngine(), "Prev")));
  f.Frames(2);
  EXPECT_EQ(lab->CurrentPage(), lab->PageCount() - 1);
  EXPECT_EQ(Named(f.GetEngine(), "navLabel")->GetComponent<vd::Text>()->GetText(),
            fmt::format("{}/{}  {}", lab->PageCount(), lab->PageCount(), pages.back().name));
}

constexpr float kClockScale = 4;

// Opens the lab's page of the panel: the first one, or the one named.
std::function<void(game::PanelBase&)> OpenPage(std::map<std::string, std::string> variant = {}) {
  return [variant](game::PanelBase& panel) {
    // The plain choices show 3 s after their screen opens: let the game clock run faster.
    vd::Time::SetScale(kClockScale);
    game::ScreensLab* lab = vd::FindByType<game::ScreensLab>();
    if (!lab) return;
    const auto& pages = game::ScreensLab::Pages();
    const std::string& name = panel.GetObject().Name();
    auto wanted = variant.find(name);
    for (int i = 0; i < lab->PageCount(); ++i) {
      const auto& page = pages[static_cast<size_t>(i)];
      if (page.panel == name && (wanted == variant.end() || wanted->second == page.name)) {
        lab->Open(i);
        return;
      }
    }
  };
}

void ExpectShots(const game::PanelShotResult& result, size_t count) {
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.shots.size(), count);
  for (const game::PanelShot& s : result.shots) {
    EXPECT_TRUE(std::filesystem::exists(s.file)) << s.file;
    EXPECT_EQ(s.magentaPixels, 0) << s.panel;
  }
  EXPECT_TRUE(std::filesystem::exists(result.sheet));
}

void WaitForCatalogs(vd::Engine& engine) {
  for (int i = 0; i < 120 && !game::WeaponConfig::I(); ++i) engine.RunFrame(1.0 / 60.0);
}

TEST(ScreensLab, EveryPanelIsShotWithoutMagenta) {
  std::string whyNot;
  game::PanelShotOptions options;
  options.settleSeconds = 3.4 / kClockScale;
  options.open = OpenPage({{"PanelGameWin", "Level won"}, {"PanelGameWinBonus", "Bonus coins x5"}});
  game::PanelShotResult result =
      fixtures::ShootScenePanels("ScreensLab", "ScreensLab", options, whyNot, WaitForCatalogs);
  if (!whyNot.empty()) GTEST_SKIP() << whyNot;
  ExpectShots(result, 7);

  options.panels = {"PanelGameWin", "PanelGameWinBonus"};
  options.open = OpenPage({{"PanelGameWin", "Level won, the deal next"}, {"PanelGameWinBonus", "Bonus weapon"}});
  result = fixtures::ShootScenePanels("ScreensLab", "ScreensLabVariants", options, whyNot, WaitForCatalogs);
  ExpectShots(result, 2);
  vd::Time::SetScale(1);
}

}  // namespace
