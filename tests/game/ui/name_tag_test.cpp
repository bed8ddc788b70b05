// The enemy's name over its head in the whole game: drawn on the screen in the game's bold font
// with its outline (the world label draws nothing), whole and inside the screen's margins in
// every view of the first wave, the run's included, gone when the enemy breaks, and hidden
// while a result screen covers the scene.
#include "fixtures/game_flow.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/fighters/enemy_controller.h"
#include "game/fighters/player_controller.h"
#include "game/fighters/skin_controller.h"
#include "game/gameflow/game_play_controller.h"
#include "game/ui/ui_name_tag.h"

#include <gtest/gtest.h>

namespace {

using fixtures::GameFlowSession;

class NameTag : public ::testing::Test {
 protected:
  NameTag() : data("name-tag") {}

  // The first wave of a fresh save starts at once.
  void Begin() {
    s = std::make_unique<GameFlowSession>(data.Path());
    s->Start();
    ASSERT_TRUE(s->FastForwardUntil([&] { return s->gameReady > 0; }));
    vd::SceneObject* o = s->Find("EnemyName");
    ASSERT_TRUE(o);
    tag = o->GetComponent<game::UINameTag>();
    text = o->GetComponent<vd::Text>();
    ASSERT_TRUE(tag && text);
  }

  std::string EnemyName() const {
    game::EnemyController* enemy = game::GamePlayController::I()->Enemy();
    auto* skins = enemy ? enemy->GetComponentInChildren<game::SkinController>() : nullptr;
    return skins && skins->NameLabel() ? skins->NameLabel()->Text() : std::string();
  }

  // The tag shows the name, whole, inside the side margins and below the top bar.
  void ExpectWholeOnScreen(const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_TRUE(tag->Shows());
    EXPECT_EQ(text->GetText(), EnemyName());
    auto* rect = dynamic_cast<vd::RectTransform*>(&text->GetTransform());
    const vd::Canvas* canvas = text->GetObject().GetTransform().Parent()->GetObject().GetComponent<vd::Canvas>();
    ASSERT_TRUE(rect && canvas);
    const float scale = canvas->ScaleFactor();
    const vd::Vec2 size = canvas->GetRectTransform()->Size();
    const vd::TextLayout& layout = text->Layout();
    const vd::Mat4& m = rect->LocalToWorld();
    const vd::Vec2 lo = vd::Vec2(m * vd::Vec4(layout.boundsMin, 0, 1)) / scale;
    const vd::Vec2 hi = vd::Vec2(m * vd::Vec4(layout.boundsMax, 0, 1)) / scale;
    EXPECT_GE(lo.x, game::UINameTag::kEdgeMargin - 0.5f);
    EXPECT_LE(hi.x, size.x - game::UINameTag::kEdgeMargin + 0.5f);
    EXPECT_GE(lo.y, game::UINameTag::kBottomMargin - 0.5f);
    EXPECT_LE(hi.y, size.y - game::UINameTag::kTopBar + 0.5f);
  }

  // The duel lost: the winner dances, turned toward the still view, its name over it, before
  // the game-over screen opens.
  void LoseTheDuel() {
    ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("WeaponRow"); }, 1200));
    s->Frames(2);
    ASSERT_TRUE(s->Tap("Card0"));
    ASSERT_TRUE(s->Tap("Push"));
    ASSERT_TRUE(s->RunUntil([&] { return s->fights > 0; }, 400));
    game::GamePlayController::I()->Player()->TakeDamage();
    ASSERT_TRUE(s->RunUntil([&] { return s->CurrentView() == "CamLose"; }, 400));
    s->Frames(80);
    ASSERT_FALSE(s->IsShown("PanelGameOver"));
  }

  // Frames until the view shows and has settled, then the check.
  void InView(const std::string& view) {
    ASSERT_TRUE(s->RunUntil([&] { return s->CurrentView() == view; }, 2000)) << view;
    s->Frames(60);
    ExpectWholeOnScreen(view);
  }

  fixtures::TempDir data;
  std::unique_ptr<GameFlowSession> s;
  game::UINameTag* tag = nullptr;
  vd::Text* text = nullptr;
};

TEST_F(NameTag, TheEnemysNameReadsInEveryViewOfTheWaveAndGoesWithTheEnemy) {
  Begin();
  InView("CamFocusEnemy");
  EXPECT_FALSE(EnemyName().empty());
  EXPECT_FALSE(tag->Label()->Enabled()) << "the world label draws nothing; the tag draws the name";
  EXPECT_TRUE(text->GetFont() && text->GetFont()->Path() == vd::kBoldFontPath) << "the game's font";
  EXPECT_GT(text->OutlineWidth(), 0.0f);
  ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("WeaponRow"); }, 600));
  s->Frames(2);
  ASSERT_TRUE(s->Tap("Card0"));
  ASSERT_TRUE(s->Tap("Push"));
  // The run once its view has come in (0.6 s), the enemy near the right edge, to the clash.
  ASSERT_TRUE(s->RunUntil([&] { return s->CurrentView() == "CamRunFight"; }, 60));
  s->Frames(40);
  for (int i = 0; i < 80 && s->CurrentView() == "CamRunFight"; i += 4) {
    ExpectWholeOnScreen("CamRunFight, frame " + std::to_string(i));
    s->Frames(4);
  }
  ASSERT_TRUE(s->RunUntil([&] { return s->fights > 0; }, 400));
  ExpectWholeOnScreen("the clash");
  game::GamePlayController::I()->Enemy()->TakeDamage();
  s->Frames(2);
  EXPECT_FALSE(tag->Shows()) << "a broken enemy has no name";
}

TEST_F(NameTag, ANameNearAnEdgeIsKeptWhole) {
  Begin();
  LoseTheDuel();
  // The label's point moved to the screen's edges, as the still view of the lost wave sees it.
  vd::Camera* camera = vd::Camera::Active();
  ASSERT_TRUE(camera);
  const vd::Vec2 screen(s->GetEngine().GetInput().ScreenWidth(), s->GetEngine().GetInput().ScreenHeight());
  const vd::Vec3 was = tag->Label()->GetTransform().Position();
  const float depth = camera->WorldToScreenPoint(was).z;
  struct Edge {
    const char* name;
    vd::Vec2 at;
    bool shown;
  };
  for (const Edge& e : {Edge{"right", {screen.x - 3, screen.y * 0.5f}, true}, Edge{"left", {3, screen.y * 0.6f}, true},
                        Edge{"top", {screen.x * 0.5f, screen.y - 3}, true}, Edge{"bottom", {screen.x * 0.5f, 3}, true},
                        Edge{"past the right", {screen.x + 40, screen.y * 0.5f}, false}}) {
    tag->Label()->GetTransform().SetPosition(camera->ScreenToWorldPoint({e.at.x, e.at.y, depth}));
    s->Frames(2);
    if (e.shown) {
      ExpectWholeOnScreen(e.name);
    } else {
      EXPECT_FALSE(tag->Shows()) << e.name << ": the fighter is out of the picture";
    }
  }
  tag->Label()->GetTransform().SetPosition(was);
}

TEST_F(NameTag, AResultScreenOverTheSceneHidesTheName) {
  Begin();
  LoseTheDuel();
  ExpectWholeOnScreen("the lost wave's view");
  ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("PanelGameOver"); }, 600));
  s->Frames(1);
  EXPECT_FALSE(tag->Shows()) << "the game-over screen covers the scene";
  EXPECT_TRUE(tag->Label()->GetObject().ActiveInHierarchy()) << "the name itself is still there";
}

}  // namespace
