// A stop at any instant neither loses nor doubles a reward. Each flow that pays (the win
// screens' plain and advertised claims, the last wave of a level, the bonus result, the daily
// claim, a spin) runs once while every state a kill could leave on disk is kept (the data
// folder after each completed write); then the game starts on each of those states, and what it
// holds must be one of the flow's honest outcomes: not won yet, or won and paid once (what a win
// was owed at the plain rate when the stop came before its screen's choice); a start that paid
// or put back anything is made again and must change nothing more.
// A hard stop in the middle of the advertisement and of the coin flight is also shown on its own.
#include "fixtures/game_flow.h"

#include "engine/store/preferences.h"
#include "engine/time/clock.h"
#include "game/core/static.h"
#include "game/data/data_manager.h"
#include "game/data/date_text.h"
#include "game/fighters/enemy_controller.h"
#include "game/gameflow/game_play_controller.h"
#include "game/gameflow/game_play_manager.h"
#include "game/ui/panel_daily_reward.h"
#include "game/ui/panel_spin.h"
#include "game/ui/ui_money_board.h"
#include "sdk/ads/ad_mediation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using fixtures::GameFlowSession;
using fixtures::TempDir;
using game::TypeStateGame;

const vd::DateTime kToday{2024, 5, 1, 12, 0, 0, 0};
constexpr int64_t kCoins = 1000;

// What the game holds after a start: the record as saved and the preference entries that
// belong to rewards.
struct Holding {
  game::SaveData record;
  int rewardDay = 0;
  std::string claimDay, freeSpinEnd;

  bool Owns(game::TypeSkin skin) const {
    return std::count(record.DataSkins.begin(), record.DataSkins.end(), skin) > 0;
  }
  bool Owns(game::TypeWeapon weapon) const {
    return std::count(record.DataWeapons.begin(), record.DataWeapons.end(), weapon) > 0;
  }
  bool Same(const Holding& o) const {
    return record == o.record && rewardDay == o.rewardDay && claimDay == o.claimDay && freeSpinEnd == o.freeSpinEnd;
  }
};

std::ostream& operator<<(std::ostream& os, const Holding& h) {
  return os << "level " << h.record.Level << " wave " << h.record.Wave << " coins " << h.record.Coin << " owed "
            << h.record.CoinOwed << " skins " << h.record.DataSkins.size() << " weapons " << h.record.DataWeapons.size()
            << " reward day " << h.rewardDay << " claimed '" << h.claimDay << "' free spin until '" << h.freeSpinEnd
            << "'";
}

Holding Read(const std::filesystem::path& data) {
  Holding h;
  h.record = fixtures::StoredProgress(data);
  vd::Preferences prefs(data / "prefs.json");
  h.rewardDay = prefs.GetInt(game::PanelDailyReward::kKeyRewardDay, 0);
  h.claimDay = prefs.GetString(game::PanelDailyReward::kKeyClaimDay, "");
  h.freeSpinEnd = prefs.GetString("ButtonClockCountFreeSpin", "");
  return h;
}

// The game started on `data` as a player starts it, then quit. A state that owes a win's coins
// is started up to its first screen, where they are paid; any other only as far as the
// progress record's load (the entries saved with it are put into the preferences there), since
// nothing else pays or puts back anything at a start.
Holding StartOn(const std::filesystem::path& data) {
  if (fixtures::StoredProgress(data).CoinOwed > 0) {
    GameFlowSession s(data);
    s.Start();
    EXPECT_TRUE(s.FastForwardUntil([&] { return s.gameReady > 0; }));
    s.Frames(2);
  } else {
    fixtures::SeedProgress(data, [](game::SaveData&) {});
  }
  return Read(data);
}

class StopFlow : public ::testing::Test {
 protected:
  StopFlow() : data("stop"), copies("stops") { vd::DeviceClock::SetFixed(kToday); }
  ~StopFlow() override {
    vd::DeviceClock::Reset();
    game::Static::ResetForNewRun();
  }

  // A save past the first level (today's reward claimed, so that the home screen is first)
  // with coins, before the flow.
  void Seed(int level, bool dailyClaimed = true) {
    fixtures::SeedProgress(data.Path(), [level](game::SaveData& d) {
      d.Level = level;
      d.Coin = kCoins;
    });
    if (dailyClaimed) fixtures::SeedDailyRewardClaimedToday(data.Path());
  }

  void Begin() {
    stops = std::make_unique<fixtures::StopPoints>(data.Path(), copies.Path());
    s = std::make_unique<GameFlowSession>(data.Path());
    s->Start();
    ASSERT_TRUE(s->FastForwardUntil([&] { return s->gameReady > 0; }));
  }
  void PlayAndWin() {
    if (s->IsShown("PanelHome") && game::GamePlayManager::I()->StateGame == TypeStateGame::Lobby) {
      ASSERT_TRUE(s->Tap("Play"));
    }
    ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("WeaponRow"); }, 600));
    ASSERT_TRUE(s->Tap("Card0"));
    ASSERT_TRUE(s->Tap("Push"));
    ASSERT_TRUE(s->RunUntil([&] { return s->fights > 0; }, 400));
    game::GamePlayController::I()->Enemy()->TakeDamage();
    ASSERT_EQ(game::GamePlayManager::I()->StateGame, TypeStateGame::GameWin);
  }
  // Taps a choice once it shows and its slide-in is over.
  void Choose(const std::string& button) {
    ASSERT_TRUE(s->RunUntil([&] { return s->IsShown(button); }, 600)) << button;
    s->Frames(40);
    ASSERT_TRUE(s->Tap(button)) << button;
  }
  // Until the next scene is ready, and the coins shown there.
  void ToTheNextScene() {
    ASSERT_TRUE(s->RunUntilGameReady(2, 2000));
    s->RunGameSeconds(2.5);
  }

  // Stops the recording and starts the game on every state it kept: each must hold an honest
  // outcome after the start (`why` names what is wrong with one that does not), and a second
  // start must change nothing more.
  void CheckEveryStop(const std::function<std::string(const Holding&)>& why, size_t atLeast) {
    s.reset();
    std::vector<std::filesystem::path> states = stops->Copies();
    stops.reset();
    EXPECT_GE(states.size(), atLeast) << "states a kill could leave";
    std::printf("%zu states a kill could leave\n", states.size());
    for (size_t i = 0; i < states.size(); ++i) {
      SCOPED_TRACE("stop " + std::to_string(i) + " of " + std::to_string(states.size()));
      const Holding stopped = Read(states[i]);
      const Holding first = StartOn(states[i]);
      const std::string wrong = why(first);
      EXPECT_TRUE(wrong.empty()) << wrong << ": " << first;
      EXPECT_EQ(first.record.CoinOwed, 0) << "what was owed is paid at the start";
      EXPECT_TRUE(first.record.PendingPrefs.empty()) << "the entries saved with the record are in the preferences";
      // A start that paid or put something back must not do it again.
      if (!first.Same(stopped)) {
        const Holding second = StartOn(states[i]);
        EXPECT_TRUE(second.Same(first)) << "a second start pays nothing more: " << first << " then " << second;
      }
    }
  }

  void BonusClaim(int kind);
  void DailyClaim(const std::string& button, int64_t paid);

  TempDir data, copies;
  std::unique_ptr<fixtures::StopPoints> stops;
  std::unique_ptr<GameFlowSession> s;
};

// The outcomes of a won wave or level: not won yet, or won and paid `plain` or `claimed`.
std::function<std::string(const Holding&)> WinOutcomes(int level, int wave, int nextLevel, int nextWave, int64_t plain,
                                                       int64_t claimed) {
  return [=](const Holding& h) -> std::string {
    const game::SaveData& r = h.record;
    if (r.Level == level && r.Wave == wave) return r.Coin == kCoins ? "" : "paid without the win";
    if (r.Level != nextLevel || r.Wave != nextWave) return "an advance that is neither";
    if (r.Coin == kCoins) return "won and not paid";
    if (r.Coin != kCoins + plain && r.Coin != kCoins + claimed) return "won and paid wrong";
    return "";
  };
}

TEST_F(StopFlow, AWonWavesPlainChoice) {
  Seed(1);
  Begin();
  PlayAndWin();
  Choose("PanelDoneWave/NoThanks");
  ToTheNextScene();
  EXPECT_EQ(game::DataManager::I()->COIN(), kCoins + 200);
  CheckEveryStop(WinOutcomes(1, 0, 1, 1, 200, 200), 3);
}

TEST_F(StopFlow, AWonWavesAdvertisedClaim) {
  Seed(1);
  Begin();
  PlayAndWin();
  Choose("PanelDoneWave/Claim");
  ToTheNextScene();
  EXPECT_EQ(game::DataManager::I()->COIN(), kCoins + 600);
  CheckEveryStop(WinOutcomes(1, 0, 1, 1, 200, 600), 3);
}

TEST_F(StopFlow, TheLastWaveOfALevelClaimedBehindAnAdvertisement) {
  // Level index 0 has one wave: its win is the level's.
  fixtures::SeedProgress(data.Path(), [](game::SaveData& d) { d.Coin = kCoins; });
  Begin();
  PlayAndWin();
  Choose("PanelGameWin/Claim");
  ToTheNextScene();
  EXPECT_EQ(game::DataManager::I()->COIN(), kCoins + 600);
  CheckEveryStop(WinOutcomes(0, 0, 1, 0, 200, 600), 3);
}

// A bonus level (one whose win asks for no rating) won with the bonus `kind`, and its
// advertised claim.
void StopFlow::BonusClaim(int kind) {
  Seed(9);
  Begin();
  ASSERT_TRUE(game::GamePlayController::I()->IsLevelBonus());
  ASSERT_TRUE(s->Tap("Play"));
  ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("PanelInGame"); }, 600));
  game::Static::TypeBonus = kind;
  game::Static::TypeWeaponBonus = game::TypeWeapon::Katana;
  game::GamePlayController::I()->SetCoinBonus(150);
  game::GamePlayManager::I()->GameWin();
  Choose(kind == 2 ? "PanelGameWinBonus/ClaimCoin" : "PanelGameWinBonus/ClaimWeapon");
  ToTheNextScene();
  ASSERT_EQ(Read(data.Path()).Owns(game::TypeWeapon::Katana), kind == 3);
  CheckEveryStop(
      [&](const Holding& h) -> std::string {
        const game::SaveData& r = h.record;
        if (r.Level == 9) return r.Coin == kCoins && !h.Owns(game::TypeWeapon::Katana) ? "" : "paid without the win";
        if (r.Level != 10) return "an advance that is neither";
        if (kind == 2) return r.Coin == kCoins + 150 || r.Coin == kCoins + 750 ? "" : "won and paid wrong";
        return r.Coin == kCoins ? "" : "coins for a weapon bonus";
      },
      3);
}

TEST_F(StopFlow, TheBonusLevelsCoinsTimesFive) { BonusClaim(2); }
TEST_F(StopFlow, TheBonusLevelsWeapon) { BonusClaim(3); }

// The day's reward claimed over the home screen with `button` (plain, or doubled behind an
// advertisement).
void StopFlow::DailyClaim(const std::string& button, int64_t paid) {
  Seed(1, false);
  Begin();
  ASSERT_TRUE(s->IsShown("PanelDailyReward"));
  Choose(button);
  s->RunGameSeconds(18);  // the advertisement, the flight and the panel going
  EXPECT_EQ(game::DataManager::I()->COIN(), kCoins + paid);
  const std::string today = game::DateText::Format(kToday);
  CheckEveryStop(
      [&](const Holding& h) -> std::string {
        if (h.rewardDay == 0) return h.claimDay.empty() && h.record.Coin == kCoins ? "" : "paid and not marked";
        if (h.rewardDay != 1 || h.claimDay != today) return "a mark that is neither";
        return h.record.Coin == kCoins + paid ? "" : "marked and not paid";
      },
      2);
}

TEST_F(StopFlow, TheDailyClaimAndItsMark) { DailyClaim("PanelDailyReward/Claim", 100); }
TEST_F(StopFlow, TheDoubledDailyClaimAndItsMark) { DailyClaim("PanelDailyReward/ClaimX2", 200); }

TEST_F(StopFlow, AFreeSpinsPrizeAndItsCooldown) {
  Seed(1);
  Begin();
  ASSERT_TRUE(s->Tap("Spin"));
  ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("PanelSpin/FreeSpin"); }, 200));
  s->Frames(40);
  const game::SaveData before = game::DataManager::I()->SaveData();
  ASSERT_TRUE(s->Tap("PanelSpin/FreeSpin"));
  s->RunGameSeconds(8);  // the wheel and the flight
  const game::SaveData won = game::DataManager::I()->SaveData();
  const std::string cooldown = Read(data.Path()).freeSpinEnd;
  ASSERT_NE(cooldown, "");
  // The prize: coins, or the skin or weapon that is owned now and was not before.
  auto prizeOwned = [&](const Holding& h) {
    for (game::TypeSkin k : won.DataSkins) {
      if (std::count(before.DataSkins.begin(), before.DataSkins.end(), k) == 0 && h.Owns(k)) return true;
    }
    for (game::TypeWeapon w : won.DataWeapons) {
      if (std::count(before.DataWeapons.begin(), before.DataWeapons.end(), w) == 0 && h.Owns(w)) return true;
    }
    return false;
  };
  const bool coinPrize = won.Coin != before.Coin;
  CheckEveryStop(
      [&](const Holding& h) -> std::string {
        const bool paid = coinPrize ? h.record.Coin == won.Coin : prizeOwned(h);
        const bool unpaid = h.record.Coin == before.Coin && !prizeOwned(h);
        if (h.freeSpinEnd.empty()) return unpaid ? "" : "a prize without its cooldown";
        if (h.freeSpinEnd != cooldown) return "a cooldown that is neither";
        return paid && (coinPrize || h.record.Coin == before.Coin) ? "" : "a cooldown without its prize";
      },
      2);
}

// A kill while the win screen's advertisement plays: the wave is won and saved with what it is
// owed; the next start pays that at the plain rate, shown by the home screen's board.
TEST_F(StopFlow, AHardStopDuringTheAdvertisementLeavesThePlainCoinsOwed) {
  Seed(1);
  s = std::make_unique<GameFlowSession>(data.Path());
  s->Start();
  ASSERT_TRUE(s->FastForwardUntil([&] { return s->gameReady > 0; }));
  PlayAndWin();
  Choose("PanelDoneWave/Claim");
  ASSERT_TRUE(s->RunUntil([] { return vd::sdk::AdMediation::Current()->IsShowingFullScreen(); }, 200));
  s->RunGameSeconds(5);
  TempDir after("after");
  s->HardStop(after.Path());
  s.reset();
  game::SaveData stopped = fixtures::StoredProgress(after.Path());
  EXPECT_EQ(stopped.Wave, 1);
  EXPECT_EQ(stopped.Coin, kCoins);
  EXPECT_EQ(stopped.CoinOwed, 200);

  GameFlowSession next(after.Path());
  next.Start();
  ASSERT_TRUE(next.FastForwardUntil([&] { return next.gameReady > 0; }));
  EXPECT_TRUE(next.IsShown("PanelHome"));
  EXPECT_EQ(fixtures::StoredProgress(after.Path()).Coin, kCoins + 200) << "paid and saved at the start";
  // The home screen's flight shows them once nothing covers it: the start's app-open
  // advertisement has closed and the fade gone.
  auto* ads = vd::sdk::AdMediation::Current();
  auto* board = next.Find("PanelHome/MoneyBoard")->GetComponent<game::UIMoneyBoard>();
  bool adSeen = ads->IsShowingFullScreen();
  ASSERT_TRUE(next.RunUntil(
      [&] {
        adSeen |= ads->IsShowingFullScreen();
        return next.IsShown("PanelHome/CoinFlight/Coin0");
      },
      1000));
  EXPECT_TRUE(adSeen) << "the start showed its app-open advertisement";
  EXPECT_FALSE(ads->IsShowingFullScreen());
  EXPECT_EQ(board->OldCoin(), kCoins) << "the board counts them in as they land";
  next.RunGameSeconds(2.5);
  EXPECT_EQ(board->OldCoin(), kCoins + 200);
}

}  // namespace
