// Past the first level a banner strip stands at the bottom of every screen of the gameplay
// scenes. Nothing the player reads or taps may sit under it: on each screen as the game opens
// it (home, settings, the day's reward, the shop's three tabs, the spin wheel, the weapon offer
// and the push, the result screens, the rating prompt, the best deal, the bonus gauge and its
// result), no text that shows and no button is drawn into the strip.
#include "fixtures/game_flow.h"

#include "engine/input/input.h"
#include "engine/render/text_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "game/data/data_manager.h"
#include "game/fighters/enemy_controller.h"
#include "game/fighters/player_controller.h"
#include "game/gameflow/game_play_controller.h"
#include "game/gameflow/game_play_manager.h"
#include "sdk/ads/ad_placeholder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using fixtures::GameFlowSession;

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  Box Cut(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

Box BoxOf(const vd::Rect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

// The path of names from the scene's root, for messages.
std::string PathOf(const vd::SceneObject& o) {
  std::string path = o.Name();
  for (const vd::Transform* p = o.GetTransform().Parent(); p; p = p->Parent())
    path = p->GetObject().Name() + "/" + path;
  return path;
}

const vd::Canvas* CanvasOf(const vd::SceneObject& o) {
  for (const vd::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
    if (auto* c = t->GetObject().GetComponent<vd::Canvas>()) return c;
  }
  return nullptr;
}

// Where the object draws on the screen: its rectangle, cut by every mask above it; for a text,
// the box of its letters.
Box ScreenBox(vd::SceneObject& o) {
  auto* rect = dynamic_cast<vd::RectTransform*>(&o.GetTransform());
  if (!rect) return {};
  Box box = BoxOf(vd::RectMask::ScreenRectOf(o));
  if (auto* text = o.GetComponent<vd::Text>(); text && !o.GetComponent<vd::Button>()) {
    const vd::TextLayout& layout = text->Layout();
    const vd::Mat4& m = rect->LocalToWorld();
    const vd::Vec3 a(m * vd::Vec4(layout.boundsMin, 0, 1)), b(m * vd::Vec4(layout.boundsMax, 0, 1));
    box = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  for (const vd::Transform* p = o.GetTransform().Parent(); p; p = p->Parent()) {
    if (p->GetObject().GetComponent<vd::RectMask>()) box = box.Cut(BoxOf(vd::RectMask::ScreenRectOf(p->GetObject())));
  }
  return box;
}

// Whether a group above hides the object (faded out to nothing).
bool Faded(const vd::SceneObject& o) {
  for (const vd::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
    if (auto* g = t->GetObject().GetComponent<vd::UIGroup>(); g && g->IsActiveAndEnabled() && g->Alpha() <= 0.01f) {
      return true;
    }
  }
  return false;
}

// The desktop window's shape and a tall phone's, on which the banner takes more of the canvas.
struct Shape {
  const char* name;
  int width, height;
};
void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }

class BannerClearance : public ::testing::TestWithParam<Shape> {
 protected:
  BannerClearance() : data("banner-clearance") {}

  void Begin(int level, bool dailyClaimed = true) {
    fixtures::SeedProgress(data.Path(), [level](game::SaveData& d) {
      d.Level = level;
      d.Coin = 2500;
    });
    if (dailyClaimed) fixtures::SeedDailyRewardClaimedToday(data.Path());
    s = std::make_unique<GameFlowSession>(data.Path());
    s->GetEngine().GetInput().SetScreenSize(GetParam().width, GetParam().height);
    s->Start();
    ASSERT_TRUE(s->FastForwardUntil([&] { return s->gameReady > 0; }));
    ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("Banner/Strip"); }, 400))
        << "the banner shows past the first level";
  }

  // Every text that shows and every button of the game's screens that reaches into the strip.
  std::vector<std::string> UnderTheBanner() {
    vd::SceneObject* strip = s->Find("Banner/Strip");
    if (!strip || !strip->ActiveInHierarchy()) return {"no banner"};
    const Box banner = BoxOf(vd::RectMask::ScreenRectOf(*strip));
    std::vector<std::string> out;
    auto check = [&](vd::Component& c, bool text) {
      vd::SceneObject& o = c.GetObject();
      const vd::Canvas* canvas = CanvasOf(o);
      if (!canvas || canvas->SortingOrder() >= vd::sdk::AdPlaceholder::kBannerSortingOrder || Faded(o)) return;
      if (text) {
        auto& t = static_cast<vd::Text&>(c);
        if (t.GetText().empty() || t.GetColor().a <= 0.01f) return;
      }
      const Box b = ScreenBox(o).Cut(banner);
      // A pixel's touch is rounding.
      if (b.x1 - b.x0 > 1 && b.y1 - b.y0 > 1) out.push_back(PathOf(o) + (text ? " (text)" : " (button)"));
    };
    for (vd::Text* t : vd::FindAllByType<vd::Text>()) {
      if (t->IsActiveAndEnabled()) check(*t, true);
    }
    for (vd::Button* b : vd::FindAllByType<vd::Button>()) {
      if (b->IsActiveAndEnabled()) check(*b, false);
    }
    return out;
  }

  // Until the object shows and its panel's animations are over, then the check.
  void Screen(const std::string& shown, const std::string& what) {
    ASSERT_TRUE(s->FastForwardUntil([&] { return s->IsShown(shown); }, 0.05)) << shown;
    s->RunGameSeconds(1.5);
    const auto under = UnderTheBanner();
    EXPECT_TRUE(under.empty()) << what << ": " << ::testing::PrintToString(under);
  }

  void OpenAndClose(const std::string& button, const std::string& shown, const std::string& close) {
    ASSERT_TRUE(s->Tap(button)) << button;
    Screen(shown, shown);
    ASSERT_TRUE(s->Tap(close)) << close;
    s->RunGameSeconds(1);
  }

  // The offer, the first card, the push; then one side breaks.
  void Duel(bool win) {
    Screen("WeaponRow", "the weapon offer");
    ASSERT_TRUE(s->Tap("Card0"));
    Screen("Push", "the push");
    ASSERT_TRUE(s->Tap("Push"));
    ASSERT_TRUE(s->FastForwardUntil([&] { return s->fights > 0; }, 0.05));
    auto* level = game::GamePlayController::I();
    if (win) {
      level->Enemy()->TakeDamage();
    } else {
      level->Player()->TakeDamage();
    }
  }

  fixtures::TempDir data;
  std::unique_ptr<GameFlowSession> s;
};

TEST_P(BannerClearance, TheHomeScreenAndWhatItOpens) {
  Begin(1);
  Screen("PanelHome/Play", "home");
  OpenAndClose("PanelHome/Settings", "PanelSetting/Close", "PanelSetting/Close");
  OpenAndClose("PanelHome/Spin", "PanelSpin/Close", "PanelSpin/Close");
  OpenAndClose("PanelHome/Daily", "PanelDailyReward/Close", "PanelDailyReward/Close");
  for (const char* tab : {"Shop", "Skins", "Weapons"}) {
    OpenAndClose(std::string("PanelHome/") + tab, "PanelShop/Back", "PanelShop/Back");
  }
}

TEST_P(BannerClearance, TheDaysRewardAsItOpensByItself) {
  Begin(2, false);
  Screen("PanelDailyReward/Close", "the day's reward");
  Screen("PanelDailyReward/Claim", "the day's reward with its plain claim");
}

TEST_P(BannerClearance, TheDuelAndTheResultScreensOfALevel) {
  Begin(1);
  ASSERT_TRUE(s->Tap("PanelHome/Play"));
  Duel(true);
  Screen("PanelDoneWave/NoThanks", "a won wave");
  ASSERT_TRUE(s->Tap("PanelDoneWave/NoThanks"));
  ASSERT_TRUE(s->FastForwardUntil([&] { return s->gameReady >= 2; }, 0.05));
  Duel(false);
  Screen("PanelGameOver/Again", "game over");
  ASSERT_TRUE(s->Tap("PanelGameOver/Again"));
  ASSERT_TRUE(s->FastForwardUntil([&] { return s->gameReady >= 3; }, 0.05));
  Duel(true);
  Screen("PanelRating/Later", "the rating prompt over a won level");
  ASSERT_TRUE(s->Tap("PanelRating/Later"));
  Screen("PanelGameWin/NoThanks", "a won level");
}

TEST_P(BannerClearance, TheBestDeal) {
  Begin(5);
  game::DataManager::I()->SaveData().Wave = game::GamePlayController::I()->WaveCount() - 1;
  ASSERT_TRUE(s->Tap("PanelHome/Play"));
  Duel(true);
  Screen("PanelGameWin/NoThanks", "a won level");
  ASSERT_TRUE(s->Tap("PanelGameWin/NoThanks"));
  Screen("PanelBestDeal/NoThanks", "the best deal");
}

TEST_P(BannerClearance, TheBonusLevel) {
  Begin(4);
  ASSERT_TRUE(s->Tap("PanelHome/Play"));
  Screen("PowerGauge", "the bonus gauge");
  ASSERT_TRUE(s->Tap("Launch"));
  ASSERT_TRUE(s->FastForwardUntil([&] { return game::GamePlayManager::I()->StateGame != game::TypeStateGame::Playing; },
                                  1.0 / 30, 2000));
  ASSERT_TRUE(s->FastForwardUntil([&] { return s->IsShown("PanelGameWinBonus"); }, 0.05));
  s->RunGameSeconds(3.3);
  if (s->IsShown("PanelRating/Later")) {
    ASSERT_TRUE(s->Tap("PanelRating/Later"));
  }
  Screen("PanelGameWinBonus", "the bonus result");
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerClearance,
                         ::testing::Values(Shape{"Nine_by_sixteen", 540, 960}, Shape{"Nine_by_twentyone", 540, 1260}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
