// The UiKit developer scene: everything in it resolves, its pages turn, and under a display
// every page is shot (one PNG each and a contact sheet) without a magenta pixel.
#include "fixtures/engine_fixture.h"
#include "fixtures/panel_shots.h"

#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/tools/panel_shots.h"
#include "game/tools/ui_kit.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

namespace {

// Scene objects are looked up by name, the first match winning and null meaning none, and the page
// controller, arrows and label are all reached that way. Missing art is caught from two sides: log
// lines captured while things load, and a walk over the live images and texts for placeholders.
// Page turning is tested with taps at the arrows' centres, and frames must run after a tap before
// the active panel and label are read. The shots come from a shared helper, which gives a reason
// when it cannot draw.
vd::SceneObject* Named(vd::Engine& e, const std::string& name) {
  for (auto* o : e.Objects().AllObjects()) {
    if (o->Name() == name) return o;
  }
  return nullptr;
}

// Null both when the object is absent and when it lacks the controller, so callers assert the
// result before using it.
game::UiKitController* Kit(vd::Engine& e) {
  vd::SceneObject* o = Named(e, "UiKit");
  return o ? o->GetComponent<game::UiKitController>() : nullptr;
}

// Corners 0 and 2 are diagonal, so their midpoint is the centre: (100, 40) and (300, 120) give
// (200, 80). The cast is unchecked, so the object must exist and have a RectTransform.
vd::Vec2 CentreOf(vd::SceneObject* o) {
  vd::Vec3 c[4];
  static_cast<vd::RectTransform&>(o->GetTransform()).GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// Warnings name what is missing; placeholders are what draws magenta.
void ExpectNothingMissing(vd::Engine& e) {
  for (auto* o : e.Objects().AllObjects()) {
    for (auto* image : o->GetComponents<vd::Image>()) {
      // An image with no sprite set is allowed; only a sprite that was asked for and replaced by a
      // placeholder fails.
      if (!image->GetSprite()) continue;
      EXPECT_FALSE(image->GetSprite()->IsPlaceholder()) << o->Name();
    }
    for (auto* text : o->GetComponents<vd::Text>()) EXPECT_FALSE(text->GetFont()->IsPlaceholder()) << o->Name();
  }
}

TEST(UiKit, EverySpriteFontAndPrefabOfTheSceneResolves) {
  // Capturing starts before the engine is built, so warnings from its start and from the scene
  // load count too.
  vd::LogCapture log;
  fixtures::EngineFixture f;
  ASSERT_NE(f.LoadScene("UiKit"), nullptr);
  f.Frames(3);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(vd::LogLevel::Error), 0);
  // The counts above say only how many lines there were; this puts their texts in the failure
  // output.
  for (const auto& line : log.Lines()) {
    if (line.level != vd::LogLevel::Info) ADD_FAILURE() << line.text;
  }
  ExpectNothingMissing(f.GetEngine());

  game::UiKitController* kit = Kit(f.GetEngine());
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(kit->PageCount(), 7);
  std::string error;
  auto index = f.GetEngine().Assets().ReadText("sprites/ui/index.json", error);
  ASSERT_TRUE(index) << error;
  EXPECT_EQ(static_cast<size_t>(kit->GalleryCount()), nlohmann::json::parse(*index)["sprites"].size())
      << "one gallery cell per generated sprite";
}

// Each prefab of the kit builds on its own under a canvas, without a warning.
TEST(UiKit, EveryPrefabOfTheKitBuildsAlone) {
  fixtures::EngineFixture f;
  // A set, so a file name present in several content folders is built once, and the order is
  // stable.
  std::set<std::string> prefabs;
  for (const auto& dir : f.GetEngine().Assets().ContentDirs()) {
    // With an error code, a content folder that has no prefabs/ui yields an empty iteration
    // instead of throwing.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "prefabs" / "ui", ec)) {
      if (entry.path().extension() == ".json") prefabs.insert("prefabs/ui/" + entry.path().filename().string());
    }
  }
  // Guards against a vacuous pass: with no prefabs found, the loop below would check nothing.
  EXPECT_GE(prefabs.size(), 10u);
  auto* canvas = vd::CreateUIObject("canvas");
  canvas->AddComponent<vd::Canvas>();
  for (const std::string& path : prefabs) {
    SCOPED_TRACE(path);
    // A new capture for each prefab, so a warning is reported under the path that caused it.
    vd::LogCapture log;
    auto* prefab = f.GetEngine().Assets().Load<vd::Prefab>(path);
    ASSERT_NE(prefab, nullptr);
    vd::SceneObject* root = vd::Instantiate(*prefab, &canvas->GetTransform());
    ASSERT_NE(root, nullptr);
    f.Frames(1);
    EXPECT_NE(dynamic_cast<vd::RectTransform*>(&root->GetTransform()), nullptr);
    for (const auto& line : log.Lines()) {
      if (line.level != vd::LogLevel::Info) ADD_FAILURE() << line.text;
    }
  }
  // The instances stay under the shared canvas, so one walk after the loop covers every prefab.
  ExpectNothingMissing(f.GetEngine());
}

TEST(UiKit, TheArrowButtonsTurnThePagesRoundAndRound) {
  fixtures::EngineFixture f;
  ASSERT_NE(f.LoadScene("UiKit"), nullptr);
  f.Frames(2);
  game::UiKitController* kit = Kit(f.GetEngine());
  ASSERT_NE(kit, nullptr);
  // Lists all active panels, so comparing with a single name also proves that the other pages are
  // closed.
  auto open = [&] {
    std::vector<std::string> names;
    for (game::PanelBase* p : game::FindPanels(f.GetEngine())) {
      if (p->GetObject().ActiveSelf()) names.push_back(p->GetObject().Name());
    }
    return names;
  };
  auto label = [&] { return Named(f.GetEngine(), "navLabel")->GetComponent<vd::Text>()->GetText(); };
  EXPECT_EQ(open(), std::vector<std::string>{"Buttons"});
  EXPECT_EQ(label(), "1/7  Buttons");
  f.Runner().Tap(CentreOf(Named(f.GetEngine(), "Next")));
  f.Frames(2);
  EXPECT_EQ(open(), std::vector<std::string>{"Widgets"});
  EXPECT_EQ(label(), "2/7  Widgets");
  // From page 2 the first tap leads to page 1 and the second wraps to page 7. The frames between
  // them let each tap take effect before the next.
  for (int i = 0; i < 2; ++i) {
    f.Runner().Tap(CentreOf(Named(f.GetEngine(), "Prev")));
    f.Frames(2);
  }
  EXPECT_EQ(open(), std::vector<std::string>{"Sprites"}) << "back past the first page to the last";
  EXPECT_EQ(label(), "7/7  Sprites");
}

// Shots land in <build>/test-tmp/shots/UiKit, for people to look at.
TEST(UiKit, EveryPageIsShotWithoutMagenta) {
  std::string whyNot;
  game::PanelShotOptions options;
  options.settleSeconds = 0.8;
  game::PanelShotResult result = fixtures::ShootScenePanels("UiKit", "UiKit", options, whyNot);
  // Checked before the result, so that a machine that cannot draw skips the test instead of
  // failing it.
  if (!whyNot.empty()) GTEST_SKIP() << whyNot;
  ASSERT_TRUE(result.ok) << result.error;
  std::vector<std::string> names;
  for (const game::PanelShot& s : result.shots) {
    names.push_back(s.panel);
    EXPECT_TRUE(std::filesystem::exists(s.file)) << s.file;
    EXPECT_EQ(s.magentaPixels, 0) << s.panel;
  }
  // Order matters here: the shots must follow the page order, from Buttons as page 1 to Sprites as
  // page 7.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Buttons", "Widgets", "Typography", "Cards", "Modal", "Wheel", "Sprites"}));
  EXPECT_TRUE(std::filesystem::exists(result.sheet));
}

}  // namespace
