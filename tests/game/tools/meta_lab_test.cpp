// The MetaLab developer scene as a player uses it, through taps on its buttons and with the
// device clock fixed: everything in it resolves; a day's claim, the next day's claim, a weapon
// for 1,000 coins, a skin for an advertisement and a spin, after each of which the save file
// holds what the screen shows. Under a display every screen and tab is shot, with a contact
// sheet, into <build>/test-tmp/shots/MetaLab.
#include "fixtures/drawing_window.h"
#include "fixtures/engine_fixture.h"

#include "engine/app/headless.h"
#include "engine/app/input_script.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/object/object_system.h"
#include "engine/render/contact_sheet.h"
#include "engine/render/font.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/store/preferences.h"
#include "engine/store/save_file_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/event_manager.h"
#include "game/core/static.h"
#include "game/data/data_manager.h"
#include "game/data/date_text.h"
#include "game/data/weapon_config.h"
#include "game/services/max_manager.h"
#include "game/services/tavlo_bridge.h"
#include "game/tools/panel_shots.h"
#include "game/ui/panel_daily_reward.h"
#include "game/ui/panel_rating.h"
#include "game/ui/panel_shop.h"
#include "game/ui/panel_spin.h"
#include "game/ui/ui_item_spin_reward.h"
#include "game/ui/ui_tab_skin.h"
#include "sdk/ads/ad_mediation.h"

#include <gtest/gtest.h>

namespace {

// A power of two is exact in binary, so adding up frame times brings no rounding drift; half a
// second is exactly 32 frames.
constexpr double kDt = 1.0 / 64.0;
// The date strings expected further down are derived from this noon, so changing it means changing
// them as well.
const vd::DateTime kToday{2024, 5, 1, 12, 0, 0, 0};

// Returns the first object with the name, or null when there is none. It does not look at whether
// the object is active, so callers that care check that themselves.
vd::SceneObject* Named(vd::Engine& e, const std::string& name) {
  for (auto* o : e.Objects().AllObjects()) {
    if (o->Name() == name) return o;
  }
  return nullptr;
}

// Uses the current mediator without a check, so it is called only after an engine has been built.
void ShortAds(vd::Engine&) {
  auto* ads = vd::sdk::AdMediation::Current();
  ads->Timing().rewardedSeconds = 0.5;
  ads->Timing().initSeconds = 0.1;
  // Equal minimum and maximum leave no spread, so the loading time does not vary between runs.
  ads->Timing().loadMinSeconds = ads->Timing().loadMaxSeconds = 0.1;
}

// One headless run of the lab on a data folder, as a player's session.
class LabRun {
 public:
  // The statics are reset and the clock is fixed before the runner is built, so nothing in the
  // engine or the scene sees an earlier run's state or the real date. What passes from one run to
  // the next is the data folder alone.
  LabRun(const std::filesystem::path& data, vd::DateTime now) {
    game::Static::ResetForNewRun();
    vd::DeviceClock::SetFixed(now);
    vd::EngineConfig config;
    config.dataDir = data;
    config.contentDirs = vd::EngineConfig::DefaultContentDirs();
    config.seed = 11;
    _runner = std::make_unique<vd::HeadlessRunner>(config);
    ShortAds(E());
    auto op = E().Scenes().LoadAsync("MetaLab");
    // The limit is counted in frames, not seconds: 20 frames are about 0.31 s of game time. The
    // Until helper below does this conversion itself.
    _runner->RunUntil([&] { return op->IsDone(); }, 20, kDt);
    // Stays false when the scene fails to load or the two managers do not appear within 60 frames.
    // Tests assert it first, because Data() dereferences its manager without a check.
    loaded =
        op->Succeeded() && _runner->RunUntil([] { return game::DataManager::I() && game::UIManager::I(); }, 60, kDt);
    Seconds(0.5);
  }
  ~LabRun() {
    // The engine goes first, while the clock is still fixed, so its shutdown does not see the real
    // date.
    _runner.reset();
    vd::DeviceClock::Reset();
  }
  vd::Engine& E() { return _runner->GetEngine(); }
  game::DataManager& Data() { return *game::DataManager::I(); }
  // Adding a half rounds to the nearest frame: 3.2 s is 204.8 frames and runs as 205, where plain
  // truncation would give 204.
  void Seconds(double s) { _runner->Frames(static_cast<int>(s / kDt + 0.5), kDt); }
  // Gives up after the limit, 1280 frames for the default 20 s, so a condition that never comes
  // true fails the test instead of hanging it.
  bool Until(const std::function<bool()>& f, double s = 20) {
    return _runner->RunUntil(f, static_cast<int>(s / kDt), kDt);
  }
  // False means the object is missing, has no rectangle or is not active in its hierarchy. True
  // only means that the touch was sent, so callers check the effect separately.
  bool Tap(const std::string& name) {
    vd::SceneObject* o = Named(E(), name);
    auto* rect = o ? dynamic_cast<vd::RectTransform*>(&o->GetTransform()) : nullptr;
    if (!rect || !o->ActiveInHierarchy()) return false;
    vd::Vec3 c[4];
    rect->GetWorldCorners(c);
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 40) and (300,
    // 100) give (200, 70).
    vd::Vec2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    _runner->TouchDown(at);
    // A frame runs between press and release, so the two do not fall into the same frame.
    _runner->Frame(kDt);
    _runner->TouchUp(at);
    _runner->Frame(kDt);
    return true;
  }
  // Looks at the object's own switch and not at its parents, and a missing object counts as
  // closed.
  bool Open(const std::string& name) { return Named(E(), name) && Named(E(), name)->ActiveSelf(); }
  // Plays an input script of tests/game/tools/scripts to its end; false (with the reason) when
  // it fails or does not end.
  bool Play(const std::string& script) {
    std::string error;
    auto loaded = vd::InputScript::Load(std::filesystem::path(VD_TEST_SCRIPTS_DIR) / script, error);
    if (!loaded) {
      ADD_FAILURE() << error;
      return false;
    }
    vd::InputScriptPlayer& player = _runner->PlayScript(std::move(*loaded));
    // The wait also ends on failure, so that a failed script does not run on for the full 240 s. A
    // true result therefore does not mean success yet, which is why the return value tests for
    // failure again.
    bool ended = Until([&] { return player.Finished() || player.Failed(); }, 240);
    if (player.Failed()) ADD_FAILURE() << player.Failure();
    return ended && !player.Failed();
  }
  // Has to be called before the tap that shows the advertisement: it waits until a rewarded one is
  // loaded, then queues the outcome for the next show of that unit.
  void WatchNextAd() {
    auto* max = game::TavloBridge::instance()->MaxManager();
    auto* ads = vd::sdk::AdMediation::Current();
    Until([&] { return ads->IsInitialized() && ads->IsReady(vd::sdk::AdFormat::Rewarded, max->RewardedUnit()); });
    ads->Script(max->RewardedUnit()).shows.push_back({vd::sdk::ShowOutcome::WatchToEnd});
  }
  // Reads through the save store and parses the text again, so it shows what was written and not
  // what the manager holds in memory. A failed load and a failed parse both come back as empty.
  std::optional<game::SaveData> Stored() {
    auto r = E().Saves().Load(game::DataManager::KEYDATA);
    if (!r.ok()) return std::nullopt;
    game::SaveData d;
    std::string error;
    if (!game::SaveData::FromJson(r.value, d, error)) return std::nullopt;
    return d;
  }
  // The coin counter on the screen that is open shows the stored total.
  void ExpectBoardShowsStored(const std::string& panel) {
    // An ASSERT in a helper leaves only the helper, so after a failure here the calling test is
    // marked failed but goes on.
    vd::SceneObject* p = Named(E(), panel);
    ASSERT_NE(p, nullptr);
    vd::Transform* label = p->GetTransform().FindDeep("MoneyBoard");
    ASSERT_NE(label, nullptr) << panel;
    vd::Text* text = label->GetObject().GetComponentInChildren<vd::Text>(true);
    auto stored = Stored();
    ASSERT_TRUE(text && stored) << panel;
    // The stored number goes through the same formatting before the comparison, so the grouping of
    // the digits has to match too.
    EXPECT_EQ(text->GetText(), vd::FormatThousands(stored->Coin)) << panel;
  }
  bool loaded = false;

 private:
  std::unique_ptr<vd::HeadlessRunner> _runner;
};

TEST(MetaLab, EverythingResolvesAndTheButtonsOpenTheirScreens) {
  fixtures::TempDir data("metalab");
  // Opened before the run starts, so that messages written while the scene loads are caught as
  // well.
  vd::LogCapture log;
  LabRun run(data.Path(), kToday);
  ASSERT_TRUE(run.loaded);
  for (const auto& line : log.Lines()) {
    // The lab's fighter has no skin until the lab picks the selected one.
    if (line.level != vd::LogLevel::Info && line.text.find("no skin is switched on") == std::string::npos) {
      ADD_FAILURE() << line.text;
    }
  }
  for (auto* o : run.E().Objects().AllObjects()) {
    for (auto* image : o->GetComponents<vd::Image>()) {
      // An image without a sprite is allowed; one that shows a placeholder is not.
      if (image->GetSprite()) {
        EXPECT_FALSE(image->GetSprite()->IsPlaceholder()) << o->Name();
      }
    }
  }
  // The tab is the one the button should bring up, counted as in the tabs array below, or -1 for a
  // panel that has none.
  struct Case {
    const char* button;
    const char* panel;
    int tab;
  };
  const Case cases[] = {{"LabDaily", "PanelDailyReward", -1}, {"LabSpin", "PanelSpin", -1},
                        {"LabRate", "PanelRating", -1},       {"LabCoins", "PanelShop", 2},
                        {"LabSkins", "PanelShop", 1},         {"LabWeapons", "PanelShop", 0}};
  // The order has to agree with the tab numbers in the cases: 0 weapons, 1 skins, 2 coins.
  const char* tabs[] = {"TabWeapon", "TabSkin", "TabCoin"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(run.Tap(c.button));
    run.Seconds(0.6);
    EXPECT_TRUE(run.Open(c.panel));
    // The loop does not run for -1. For LabSkins it wants TabSkin open and the other two closed,
    // so a tab left open beside the right one fails.
    for (int i = 0; c.tab >= 0 && i < 3; ++i) EXPECT_EQ(run.Open(tabs[i]), i == c.tab) << tabs[i];
    // Three cases share PanelShop, so it is closed each time; otherwise the next check could pass
    // on a panel that was still open.
    Named(run.E(), c.panel)->SetActive(false);
  }
}

// The walk through the meta game: after each step the save holds what the screen shows.
TEST(MetaLab, ClaimTodayAndTomorrowBuyAWeaponWinASkinAndSpin) {
  // The folder outlives both blocks. The first run is destroyed at the end of its block, and the
  // second starts from the save and the preferences it left.
  fixtures::TempDir data("metalab-journey");
  {
    LabRun run(data.Path(), kToday);
    ASSERT_TRUE(run.loaded);
    ASSERT_TRUE(run.Tap("LabDaily"));
    // Tap refuses an inactive button, so this wait has to last until Claim has become active.
    run.Seconds(3.2);
    ASSERT_TRUE(run.Tap("Claim"));
    run.Seconds(2.3);
    run.ExpectBoardShowsStored("PanelDailyReward");
    // The folder was empty at the start, so the first claim's 100 is the whole balance.
    EXPECT_EQ(run.Stored()->Coin, 100);
    // The moment of the claim is kept as text in the preferences, apart from the save file, and
    // equals the fixed clock.
    EXPECT_EQ(run.E().Prefs().GetString(game::PanelDailyReward::kKeyClaimDay), "2024-05-01 12:00:00");
    EXPECT_FALSE(run.Open("PanelDailyReward"));
  }
  {
    // Exactly one day later, at noon on 2 May.
    LabRun run(data.Path(), kToday.AddSeconds(24 * 3600));
    ASSERT_TRUE(run.loaded);
    ASSERT_TRUE(run.Tap("LabDaily"));
    run.Seconds(0.6);
    // The first cell is already marked before anything is claimed in this run, so the mark comes
    // from what the first run stored.
    EXPECT_TRUE(game::UIManager::I()->Get<game::PanelDailyReward>()->Cell(0)->IsReceived());
    run.Seconds(2.6);
    ASSERT_TRUE(run.Tap("Claim"));
    run.Seconds(2.3);
    run.ExpectBoardShowsStored("PanelDailyReward");
    // The 100 of the first day plus 200 for the second.
    EXPECT_EQ(run.Stored()->Coin, 300);
    run.Seconds(1);

    // A weapon for 1,000 coins.
    run.Data().COIN(1300);
    ASSERT_TRUE(run.Tap("LabWeapons"));
    run.Seconds(1.2);
    ASSERT_TRUE(run.Tap("BuyWeapon"));
    run.Seconds(4);
    auto stored = run.Stored();
    run.ExpectBoardShowsStored("PanelShop");
    // The balance was set to 1300 before the purchase, and the price of 1000 leaves 300.
    EXPECT_EQ(stored->Coin, 300);
    // The starting weapon and the bought one. It is an ASSERT because index 1 is read below.
    ASSERT_EQ(stored->DataWeapons.size(), 2u);
    auto* tab = game::UIManager::I()->Get<game::PanelShop>()->UITabWeapon();
    // The test does not name the weapon it expects; it only requires that the second cell and the
    // second stored entry agree.
    EXPECT_EQ(tab->Cells()[1]->Weapon()->TypeWeapon, stored->DataWeapons[1]);
    EXPECT_TRUE(tab->Cells()[1]->IsSelected());
    EXPECT_EQ(stored->WeaponSelected, stored->DataWeapons[1]);

    // A skin for an advertisement.
    ASSERT_TRUE(run.Tap("TabSkins"));
    run.Seconds(0.3);
    run.WatchNextAd();
    ASSERT_TRUE(run.Tap("BuySkin"));
    // The skin arrives only once the advertisement has been watched, so the wait follows the data
    // in memory; the save file is read after a further pause.
    ASSERT_TRUE(run.Until([&] { return run.Data().SaveData().DataSkins.size() == 2; }));
    run.Seconds(3.5);
    // The earlier result is a snapshot taken before this purchase, so it has to be read again.
    stored = run.Stored();
    auto* skins = Named(run.E(), "TabSkin")->GetComponent<game::UITabSkin>();
    ASSERT_EQ(stored->DataSkins.size(), 2u);
    EXPECT_EQ(skins->Cells()[1]->Skin()->TypeSkin, stored->DataSkins[1]);
    EXPECT_TRUE(skins->Cells()[1]->IsSelected());
    EXPECT_EQ(stored->SkinSelected, stored->DataSkins[1]);
    ASSERT_TRUE(run.Tap("Back"));
    run.Seconds(0.6);

    // A free spin.
    ASSERT_TRUE(run.Tap("LabSpin"));
    run.Seconds(0.6);
    auto* spin = game::UIManager::I()->Get<game::PanelSpin>();
    // The kind of prize is not known in advance, so all three totals are noted before the spin.
    const int64_t before = run.Data().COIN();
    const size_t skinsBefore = run.Data().SaveData().DataSkins.size();
    const size_t weaponsBefore = run.Data().SaveData().DataWeapons.size();
    ASSERT_TRUE(run.Tap("FreeSpin"));
    // Read right after the tap, since the winning index is already set while the wheel still
    // turns. It is a copy, so it stays as it was during the wait that follows.
    const game::SpinRewardInfo won = spin->Rewards()[static_cast<size_t>(spin->IdReward())];
    run.Seconds(7);
    stored = run.Stored();
    run.ExpectBoardShowsStored("PanelSpin");
    EXPECT_TRUE(spin->Slot(spin->IdReward())->IsReceived());
    // Only the total that belongs to the prize is checked: with 300 coins before and a coin prize
    // of 50, the save must hold 350.
    switch (won.Type) {
      case game::TypeSpinReward::Coin:
        EXPECT_EQ(stored->Coin, before + won.Count);
        break;
      case game::TypeSpinReward::Skin:
        EXPECT_EQ(stored->DataSkins.size(), skinsBefore + 1);
        break;
      case game::TypeSpinReward::Weapon:
        EXPECT_EQ(stored->DataWeapons.size(), weaponsBefore + 1);
        break;
    }
    // Four hours after this run's fixed noon.
    EXPECT_EQ(run.E().Prefs().GetString("ButtonClockCountFreeSpin"), "2024-05-02 16:00:00");
  }
}

// The same walk as the shipped input scripts play it (a first day, then the next): after each,
// the save holds what the screens show.
TEST(MetaLab, TheDayScriptsLeaveTheSaveAsTheScreensShowIt) {
  fixtures::TempDir data("metalab-scripts");
  {
    LabRun run(data.Path(), kToday);
    ASSERT_TRUE(run.loaded);
    ASSERT_TRUE(run.Play("meta_day1.jsonl"));
    auto* spin = game::UIManager::I()->Get<game::PanelSpin>();
    const game::SpinRewardInfo won = spin->Rewards()[static_cast<size_t>(spin->IdReward())];
    run.Seconds(8);
    auto stored = run.Stored();
    // The optional is dereferenced from here on, so the test stops if there is no readable save.
    ASSERT_TRUE(stored);
    run.ExpectBoardShowsStored("PanelSpin");
    run.ExpectBoardShowsStored("MetaLab");
    // The fixed part comes to 1100. A coin prize is added to it, so a count of 50 gives 1150,
    // while a skin or a weapon leaves it at 1100.
    int64_t coins = 100 + 2000 - 1000;
    if (won.Type == game::TypeSpinReward::Coin) coins += won.Count;
    EXPECT_EQ(stored->Coin, coins);
    auto* weapons = game::UIManager::I()->Get<game::PanelShop>()->UITabWeapon();
    auto* skins = Named(run.E(), "TabSkin")->GetComponent<game::UITabSkin>();
    for (size_t i = 0; i < weapons->Cells().size(); ++i) {
      auto& cell = weapons->Cells()[i];
      // The open cells have to come first and be as many as the weapons owned: with two owned,
      // cells 0 and 1 are open and the rest locked. Stopping on a mismatch also keeps the index
      // into the stored list in range.
      ASSERT_EQ(!cell->IsLocked(), i < stored->DataWeapons.size()) << i;
      if (cell->IsLocked()) continue;
      EXPECT_EQ(cell->Weapon()->TypeWeapon, stored->DataWeapons[i]);
      // Compared in both directions, so an unselected weapon that is marked fails just like a
      // selected one that is not.
      EXPECT_EQ(cell->IsSelected(), stored->WeaponSelected == stored->DataWeapons[i]);
    }
    for (size_t i = 0; i < skins->Cells().size(); ++i) {
      auto& cell = skins->Cells()[i];
      ASSERT_EQ(!cell->IsLocked(), i < stored->DataSkins.size()) << i;
      if (cell->IsLocked()) continue;
      EXPECT_EQ(cell->Skin()->TypeSkin, stored->DataSkins[i]);
      EXPECT_EQ(cell->IsSelected(), stored->SkinSelected == stored->DataSkins[i]);
    }
    // Lower bounds and not exact counts, because the spin may have added one more.
    EXPECT_GE(stored->DataWeapons.size(), 2u);
    EXPECT_GE(stored->DataSkins.size(), 2u);
    EXPECT_EQ(run.E().Prefs().GetInt(game::PanelDailyReward::kKeyRewardDay), 1);
    EXPECT_EQ(run.E().Prefs().GetInt("ButtonDayCountGemOffer3"), 0);
    EXPECT_TRUE(spin->Slot(spin->IdReward())->IsReceived());
  }
  {
    LabRun run(data.Path(), kToday.AddSeconds(24 * 3600));
    ASSERT_TRUE(run.loaded);
    // The first day's spin can change the balance, so the second day is measured from what was
    // loaded, and only the gain of 200 is fixed.
    const int64_t before = run.Data().COIN();
    ASSERT_TRUE(run.Play("meta_day2.jsonl"));
    run.Seconds(3);
    run.ExpectBoardShowsStored("MetaLab");
    EXPECT_EQ(run.Stored()->Coin, before + 200);
    EXPECT_EQ(run.E().Prefs().GetInt(game::PanelDailyReward::kKeyRewardDay), 2);
    EXPECT_EQ(run.E().Prefs().GetString(game::PanelDailyReward::kKeyClaimDay), "2024-05-02 12:00:00");
  }
}

// --- screenshots -------------------------------------------------------------------------------

struct Shot {
  std::string name;   // file and caption
  std::string panel;  // object name of the panel
  // Seconds of game time to run after the screen was prepared, before it is shot.
  double settle;
  std::function<void(vd::Engine&)> prepare;
};

// Null when there is no such object, and also when the object carries no panel.
game::PanelBase* PanelOf(vd::Engine& e, const std::string& name) {
  vd::SceneObject* o = Named(e, name);
  return o ? o->GetComponent<game::PanelBase>() : nullptr;
}

// Returns a function so that the table of shots can hold it; the manager is looked up when it
// runs, not when the table is built.
template <class T>
std::function<void(vd::Engine&)> Show() {
  return [](vd::Engine&) { game::UIManager::I()->Show<T>(); };
}

// The tab number is captured by value because the returned function outlives this call. The shop
// is shown first and then switched to the tab.
std::function<void(vd::Engine&)> ShopTab(int tab) {
  return [tab](vd::Engine&) {
    game::UIManager::I()->Show<game::PanelShop>();
    game::UIManager::I()->Get<game::PanelShop>()->OpenTab(tab);
  };
}

void CloseAll(vd::Engine& e) {
  for (game::PanelBase* p : game::FindPanels(e)) {
    if (p->GetObject().ActiveSelf()) p->GetObject().SetActive(false);
  }
}

TEST(MetaLab, EveryScreenAndTabIsShotWithoutMagenta) {
  std::string whyNot;
  auto window = fixtures::OpenDrawingWindow(vd::WindowOptions{}, whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  fixtures::TempDir data("metalab-shots");
  const std::filesystem::path out = fixtures::ShotsDir(data.Path(), "MetaLab");
  // Pictures of an earlier run are removed, so that none of them can pass for a result of this
  // one.
  std::filesystem::remove_all(out);
  game::Static::ResetForNewRun();
  vd::DeviceClock::SetFixed(kToday);
  vd::EngineConfig config;
  config.dataDir = data.Path();
  config.headless = false;
  config.screenWidth = window->Width();
  config.screenHeight = window->Height();
  config.seed = 5;
  std::vector<vd::SheetTile> tiles;
  {
    // The engine lives in its own block, so it is gone before the clock is released at the end.
    vd::Engine engine(config);
    fixtures::DrawOnlyScreenshots(engine);
    ShortAds(engine);
    // Rounds to whole frames of 1/60 s, so 1.2 s is 72 frames and a request for 1/60 s is exactly
    // one.
    auto frames = [&](double seconds) {
      for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
        window->PumpEvents(engine);
        engine.RunFrame(1.0 / 60.0);
      }
    };
    auto op = engine.Scenes().LoadAsync("MetaLab");
    // Goes frame by frame for at most 120 frames and stops as soon as the scene and both managers
    // are there.
    for (int i = 0; i < 120 && !(op->IsDone() && game::DataManager::I() && game::UIManager::I()); ++i) frames(1.0 / 60);
    ASSERT_TRUE(op->Succeeded());
    ASSERT_TRUE(game::DataManager::I());
    // A player some way in: coins, a few weapons and skins, two days claimed.
    auto& data = *game::DataManager::I();
    data.SaveData().DataWeapons = {game::TypeWeapon::Sword, game::TypeWeapon::Axe, game::TypeWeapon::Katana,
                                   game::TypeWeapon::Mace_Pair, game::TypeWeapon::Bow};
    data.SaveData().WeaponSelected = game::TypeWeapon::Katana;
    data.SaveData().DataSkins = {game::TypeSkin::Blue, game::TypeSkin::Ninja, game::TypeSkin::King};
    data.SaveData().SkinSelected = game::TypeSkin::Ninja;
    data.SaveData().Level = 6;
    data.COIN(2500);
    engine.Prefs().SetInt(game::PanelDailyReward::kKeyRewardDay, 2);
    // 27 hours before the fixed clock and on the previous calendar day, so the last claim does not
    // fall on today.
    engine.Prefs().SetString(game::PanelDailyReward::kKeyClaimDay, "2024-04-30 09:00:00");
    // The skin was assigned straight into the save data, so the change event is raised here by
    // hand.
    game::EventManager::OnPlayerChangeSkin.Invoke();
    frames(1.2);

    // The order of the table is the order on the contact sheet, where ten shots fill two rows of
    // five. The shots share one engine, so what one changes is still there for the next; the
    // reveal, which unlocks a weapon, comes after the plain shop tabs.
    const std::vector<Shot> shots = {
        {"MetaLab", "MetaLab", 0.8, [](vd::Engine& e) { PanelOf(e, "MetaLab")->ActiveMe(nullptr); }},
        {"DailyReward", "PanelDailyReward", 3.3, Show<game::PanelDailyReward>()},
        {"Shop_Weapons", "PanelShop", 1.0, ShopTab(0)},
        {"Shop_Skins", "PanelShop", 1.0, ShopTab(1)},
        {"Shop_Coins", "PanelShop", 1.0, ShopTab(2)},
        {"Shop_Reveal", "PanelShop", 2.2,
         [](vd::Engine& e) {
           ShopTab(0)(e);
           game::UIManager::I()->Get<game::PanelShop>()->UITabWeapon()->UnlockWeapon_OnClick();
         }},
        {"Spin", "PanelSpin", 1.0, Show<game::PanelSpin>()},
        {"Spin_Turning", "PanelSpin", 2.0,
         [](vd::Engine& e) {
           Show<game::PanelSpin>()(e);
           game::UIManager::I()->Get<game::PanelSpin>()->FreeSpin_OnClick();
         }},
        {"Rating", "PanelRating", 1.0, Show<game::PanelRating>()},
        {"Rating_Reward", "PanelRating", 1.0,
         [](vd::Engine& e) {
           game::TavloBridge::instance()->TypeRate(1);
           Show<game::PanelRating>()(e);
           game::UIManager::I()->Get<game::PanelRating>()->OnChooseStar(3);
         }},
    };
    for (const Shot& s : shots) {
      SCOPED_TRACE(s.name);
      game::PanelShotOptions options;
      // Each shot gets a folder of its own; the picture is copied out under the shot's name, and
      // the parts are deleted at the end.
      options.outDir = out / "parts" / s.name;
      options.panels = {s.panel};
      // Long frames bring the screen to where it is looked at; a few short ones settle it.
      options.settleSeconds = 0.05;
      options.open = [&](game::PanelBase&) {
        CloseAll(engine);
        s.prepare(engine);
        // Time moves in steps of 0.25 s and is rounded up: 0.8 takes 4 steps (1.0 s), and 3.3
        // takes 14 (3.5 s).
        for (double t = 0; t < s.settle; t += 0.25) {
          window->PumpEvents(engine);
          engine.RunFrame(0.25);
        }
      };
      game::PanelShotResult r = game::ShootPanels(engine, *window, options);
      ASSERT_TRUE(r.ok) << r.error;
      // One panel was asked for, so there must be exactly one picture, and the reads of index 0
      // below depend on it.
      ASSERT_EQ(r.shots.size(), 1u);
      EXPECT_EQ(r.shots[0].magentaPixels, 0);
      std::filesystem::path file = out / (s.name + ".png");
      std::filesystem::copy_file(r.shots[0].file, file, std::filesystem::copy_options::overwrite_existing);
      std::string error;
      // The tile is read back from the copied file, so the sheet shows what is really on disk.
      auto texture = vd::Texture::FromPngFile(file, error);
      ASSERT_TRUE(texture) << error;
      tiles.push_back({s.name, texture->Width(), texture->Height(), texture->Pixels()});
      // The panel is closed and six short frames run before the next shot begins.
      CloseAll(engine);
      frames(0.1);
    }
    std::filesystem::remove_all(out / "parts");
    vd::SheetOptions sheet;
    sheet.columns = 5;
    // When the font cannot be resolved, the sheet is still written with the options' own default.
    if (auto font = engine.Assets().Resolve(vd::kBoldFontPath)) sheet.font = *font;
    std::string error;
    EXPECT_TRUE(vd::WriteContactSheet(tiles, sheet, out / "contact_sheet.png", error)) << error;
    engine.Shutdown();
  }
  vd::DeviceClock::Reset();
}

}  // namespace
