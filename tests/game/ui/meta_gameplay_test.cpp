// The meta screens in the gameplay scene, from its home screen: the shop frames the player's
// fighter above its sheet in the selected skin and weapon, with the home screen's buttons put
// away; a skin chosen while it is open is worn at once with the weapon; a
// won skin that brings a weapon rebuilds the registered shop's weapon grid, open or closed;
// the weapon bought for coins is the next duel's first offer.
#include "fixtures/game_flow.h"

#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/data/data_manager.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"
#include "game/fighters/character_skin.h"
#include "game/fighters/player_controller.h"
#include "game/gameflow/game_play_controller.h"
#include "game/ui/panel_shop.h"
#include "game/ui/shop_cells.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_tab_skin.h"
#include "game/ui/ui_tab_weapon.h"
#include "game/ui/ui_weapon_select.h"

#include <gtest/gtest.h>

namespace {

using fixtures::GameFlowSession;
using game::TypeSkin;
using game::TypeWeapon;

game::CharacterSkin* PlayerSkin() {
  game::GamePlayController* level = game::GamePlayController::I();
  game::PlayerController* player = level ? level->Player() : nullptr;
  return player ? player->CurrentSkin() : nullptr;
}

// The weapon set whose objects show in the player's hands now.
bool Holds(game::CharacterSkin* skin, TypeWeapon type) {
  game::CharacterWeapon* hands = skin ? skin->CharacterWeapon() : nullptr;
  if (!hands) return false;
  for (const auto& contain : hands->Contains()) {
    if (!contain) continue;
    const game::WeaponList* list = contain->Weapons().Find(type);
    if (!list) continue;
    for (const auto& w : list->Weapons) {
      if (w && w->GetObject().ActiveInHierarchy()) return true;
    }
  }
  return false;
}

class MetaInGameplay : public ::testing::Test {
 protected:
  MetaInGameplay() : data("meta-gameplay") {}

  // A player past the first level with coins, today's reward claimed: the home screen waits.
  void Begin(int64_t coins) {
    fixtures::SeedProgress(data.Path(), [coins](game::SaveData& d) {
      d.Level = 1;
      d.Coin = coins;
    });
    fixtures::SeedDailyRewardClaimedToday(data.Path());
    s = std::make_unique<GameFlowSession>(data.Path());
    s->Start();
    ASSERT_TRUE(s->FastForwardUntil([&] { return s->gameReady > 0; }));
    ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("PanelHome/Weapons"); }, 400));
    s->RunGameSeconds(1);
    vd::SceneObject* cam = s->Find("CamShop");
    ASSERT_TRUE(cam);
    shopCam = cam->GetComponent<vd::Camera>();
    ASSERT_TRUE(shopCam);
  }
  void OpenShop(const char* button) {
    ASSERT_TRUE(s->Tap(std::string("PanelHome/") + button));
    s->RunGameSeconds(1);
    ASSERT_TRUE(s->IsShown("PanelShop"));
  }
  void CloseShop() {
    ASSERT_TRUE(s->Tap("PanelShop/Back"));
    ASSERT_TRUE(s->RunUntil([&] { return !s->IsShown("PanelShop"); }, 200));
    s->Frames(2);
  }
  game::PanelShop* Shop() { return game::UIManager::I()->Get<game::PanelShop>(); }

  fixtures::TempDir data;
  std::unique_ptr<GameFlowSession> s;
  vd::Camera* shopCam = nullptr;
};

TEST_F(MetaInGameplay, TheShopFramesTheFighterAboveItsSheetWithTheHomeScreensButtonsAway) {
  ASSERT_NO_FATAL_FAILURE(Begin(0));
  const char* homeParts[] = {"Play",  "Settings", "LevelBoard", "LevelProgress", "Shop",
                             "Skins", "Weapons",  "Spin",       "Daily"};
  EXPECT_FALSE(shopCam->IsActiveCamera());
  for (const char* tab : {"Weapons", "Skins", "Shop"}) {
    SCOPED_TRACE(tab);
    ASSERT_NO_FATAL_FAILURE(OpenShop(tab));
    EXPECT_TRUE(shopCam->IsActiveCamera());
    EXPECT_TRUE(s->IsShown("PanelHome")) << "the home screen stays open under the shop";
    for (const char* part : homeParts) EXPECT_FALSE(s->IsShown(std::string("PanelHome/") + part)) << part;
    // Head and hips on screen, between the shop's tab bar and the top bar.
    vd::Vec2 head, hip, tabs;
    ASSERT_TRUE(s->HandleOnScreen("Head", head));
    ASSERT_TRUE(s->HandleOnScreen("Hip", hip));
    ASSERT_TRUE(s->CentreOf("TabWeapons", tabs));
    const vd::Vec2 size(s->GetEngine().GetInput().ScreenWidth(), s->GetEngine().GetInput().ScreenHeight());
    for (vd::Vec2 p : {head, hip}) {
      EXPECT_GT(p.x, 0.15f * size.x);
      EXPECT_LT(p.x, 0.85f * size.x);
      EXPECT_GT(p.y, tabs.y + 0.05f * size.y) << "above the sheet";
      EXPECT_LT(p.y, 0.9f * size.y) << "below the top bar";
    }
    EXPECT_TRUE(Holds(PlayerSkin(), game::DataManager::I()->SaveData().WeaponSelected));
    ASSERT_NO_FATAL_FAILURE(CloseShop());
    EXPECT_FALSE(shopCam->IsActiveCamera());
    for (const char* part : homeParts) EXPECT_TRUE(s->IsShown(std::string("PanelHome/") + part)) << part;
    EXPECT_FALSE(Holds(PlayerSkin(), game::DataManager::I()->SaveData().WeaponSelected)) << "weapons off at home";
  }
}

// A skin chosen in the open shop: the gameplay scene's fighter wears it at once with the
// selected weapon in its hands (each skin has hands of its own); after the shop it keeps the
// skin and puts the weapon away. (The root-bone switch of skinned parts is shop_test's: these
// voxel fighters have none.)
TEST_F(MetaInGameplay, ASkinChosenInTheOpenShopIsWornAtOnceWithTheWeapon) {
  ASSERT_NO_FATAL_FAILURE(Begin(0));
  game::SkinInfoSO* green = game::SkinConfig::I()->Get(TypeSkin::Green);
  ASSERT_TRUE(green);
  green->Unlock();
  ASSERT_NO_FATAL_FAILURE(OpenShop("Skins"));
  game::CharacterSkin* before = PlayerSkin();
  auto* tab = s->Find("TabSkin")->GetComponent<game::UITabSkin>();
  ASSERT_GE(tab->Cells().size(), 2u);
  ASSERT_EQ(tab->Cells()[1]->Skin()->TypeSkin, TypeSkin::Green);
  ASSERT_TRUE(s->Tap("Scell1"));
  s->Frames(2);
  game::CharacterSkin* after = PlayerSkin();
  ASSERT_NE(after, before);
  EXPECT_EQ(game::DataManager::I()->SaveData().SkinSelected, TypeSkin::Green);
  EXPECT_TRUE(after->GetObject().ActiveInHierarchy());
  EXPECT_FALSE(before->GetObject().ActiveInHierarchy());
  const TypeWeapon weapon = game::DataManager::I()->SaveData().WeaponSelected;
  EXPECT_TRUE(Holds(after, weapon)) << "the new skin takes up the weapon";
  ASSERT_NO_FATAL_FAILURE(CloseShop());
  EXPECT_EQ(PlayerSkin(), after);
  EXPECT_FALSE(Holds(after, weapon));
}

// A won skin that brings a weapon, with the shop closed and then open: the registered shop's
// weapon grid shows the weapon owned and selected, and the fighter holds it while the shop is
// open.
TEST_F(MetaInGameplay, AWonSkinWithAWeaponRebuildsTheShopsWeaponGridOpenOrClosed) {
  ASSERT_NO_FATAL_FAILURE(Begin(0));
  auto lastOwned = [&]() -> game::UIItemWeapon* {
    game::UIItemWeapon* last = nullptr;
    for (auto& cell : Shop()->UITabWeapon()->Cells()) {
      if (cell->IsLocked()) break;
      last = cell.Get();
    }
    return last;
  };
  struct Case {
    const char* name;
    TypeSkin skin;
    bool open;
  };
  std::vector<Case> cases;
  for (const auto& skin : game::SkinConfig::I()->SkinInfoSOs()) {
    if (!skin || !skin->IsUnlockWeaponWithSkin || skin->IsUnlocked()) continue;
    cases.push_back({cases.empty() ? "shop closed" : "shop open", skin->TypeSkin, !cases.empty()});
    if (cases.size() == 2) break;
  }
  ASSERT_EQ(cases.size(), 2u) << "two skins that bring a weapon";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.open) {
      ASSERT_NO_FATAL_FAILURE(OpenShop("Skins"));
    }
    game::SkinInfoSO* skin = game::SkinConfig::I()->Get(c.skin);
    skin->Unlock();
    s->Frames(2);
    const TypeWeapon brought = skin->TypeWeaponUnlockWithSkin;
    EXPECT_EQ(game::DataManager::I()->SaveData().WeaponSelected, brought);
    game::UIItemWeapon* cell = lastOwned();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->Weapon()->TypeWeapon, brought);
    EXPECT_TRUE(cell->IsSelected());
    if (c.open) {
      EXPECT_TRUE(Holds(PlayerSkin(), brought));
      ASSERT_NO_FATAL_FAILURE(CloseShop());
    }
  }
}

TEST_F(MetaInGameplay, TheWeaponBoughtForCoinsIsTheNextDuelsFirstOffer) {
  ASSERT_NO_FATAL_FAILURE(Begin(1000));
  ASSERT_NO_FATAL_FAILURE(OpenShop("Weapons"));
  ASSERT_TRUE(s->Tap("BuyWeapon"));
  ASSERT_TRUE(s->RunUntil([] { return game::DataManager::I()->SaveData().DataWeapons.size() == 2; }, 600));
  s->RunGameSeconds(3.5);
  const game::SaveData stored = fixtures::StoredProgress(data.Path());
  ASSERT_EQ(stored.DataWeapons.size(), 2u);
  const TypeWeapon bought = stored.DataWeapons[1];
  EXPECT_EQ(stored.Coin, 0);
  EXPECT_EQ(stored.WeaponSelected, bought);
  EXPECT_TRUE(Holds(PlayerSkin(), bought));
  ASSERT_NO_FATAL_FAILURE(CloseShop());
  ASSERT_TRUE(s->Tap("PanelHome/Play"));
  ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("WeaponRow"); }, 600));
  auto* offer = s->Find("WeaponRow")->GetComponentInParent<game::UIWeaponSelect>();
  if (!offer) offer = s->Find("WeaponRow")->GetComponentInChildren<game::UIWeaponSelect>();
  ASSERT_TRUE(offer);
  ASSERT_FALSE(offer->Items().empty());
  ASSERT_TRUE(offer->Items()[0]->Info());
  EXPECT_EQ(offer->Items()[0]->Info()->TypeWeapon, bought);
}

}  // namespace
