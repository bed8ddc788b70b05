// The soak: one headless process plays waves through the game's own flow for a long time, as a
// tester with the developer cheats would: a duel ended by the win or the lose cheat, the
// result screen's plain or advertised choice, the reload, the next wave or level, the bonus
// level, game over's retry or skip, the daily reward on another day (the device clock is moved
// on a day every few waves), the shop's weapon and skin purchases. It samples the process's
// resident memory, open files and threads, and counts warnings and errors, and it keeps a
// ledger of what the screens paid (the figures they show) and cost, against which the progress
// record in memory and on disk is checked at every wave start.
//
//   vd_soak [--waves N] [--data-dir DIR] [--seed S] [--warm-up W] [--memory-growth MB]
//           [--every K] [--now "yyyy-MM-dd HH:mm:ss"]
//
// Fails (exit 1) when the resident memory grows by more than the bound after the warm-up
// waves, open files or threads grow after it, a warning or an error is logged, the record does
// not match the ledger, or the flow gets stuck; each failure is named. scripts/soak runs it.
#include "fixtures/engine_fixture.h"
#include "fixtures/game_flow.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/scene/world.h"
#include "engine/store/atomic_file.h"
#include "engine/time/clock.h"
#include "engine/time/clock_setting.h"
#include "engine/ui/text.h"
#include "game/data/data_manager.h"
#include "game/data/level_config.h"
#include "game/data/level_info.h"
#include "game/gameflow/game_play_manager.h"
#include "game/ui/panel_daily_reward.h"
#include "game/ui/panel_done_wave.h"
#include "game/ui/panel_game_over.h"
#include "game/ui/panel_game_win.h"
#include "game/ui/panel_game_win_bonus.h"
#include "sdk/ads/ad_mediation.h"
#include "sdk/analytics/analytics.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fixtures::GameFlowSession;
using game::TypeStateGame;

struct Options {
  int waves = 1000;
  std::filesystem::path dataDir;
  unsigned seed = 11;
  int warmUp = 30;
  double memoryGrowthMb = 48;
  int every = 10;  // sampling period, in waves
  std::string now = "2024-05-01 12:00:00";
};

// --- the process ------------------------------------------------------------------------------

struct Sample {
  int wave = 0;
  double seconds = 0;
  long rssKb = 0;
  int files = 0;
  int threads = 0;
};

long StatusField(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(in, line)) {
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
  }
  return -1;
}

int OpenFiles() {
  int n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    ++n;
  }
  return n;
}

// Warnings and errors, counted and the first few kept (the log itself is not kept: a long run
// would grow by it).
class Complaints {
 public:
  Complaints() {
    _sink = vd::Log::AddSink([this](vd::LogLevel level, std::string_view text) {
      if (level == vd::LogLevel::Info) return;
      std::lock_guard lock(_mutex);
      if (_kept.size() < 20) _kept.push_back(fmt::format("[{}] {}", vd::LogLevelName(level), text));
      ++_count;
    });
  }
  ~Complaints() { vd::Log::RemoveSink(_sink); }
  int Count() const {
    std::lock_guard lock(_mutex);
    return _count;
  }
  std::vector<std::string> Kept() const {
    std::lock_guard lock(_mutex);
    return _kept;
  }

 private:
  int _sink = 0;
  mutable std::mutex _mutex;
  int _count = 0;
  std::vector<std::string> _kept;
};

// --- the player ------------------------------------------------------------------------------

// The whole number a text shows ("CLAIM x3" gives 3, "1,000" gives 1000); none without digits.
std::optional<long long> NumberIn(const std::string& text) {
  long long n = 0;
  bool any = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
      any = true;
    }
  }
  return any ? std::optional<long long>(n) : std::nullopt;
}

// The first figure among the texts of the object and below it.
std::optional<long long> FigureOf(vd::SceneObject* o) {
  if (!o) return std::nullopt;
  for (vd::Text* t : o->GetComponentsInChildren<vd::Text>()) {
    if (auto n = NumberIn(t->GetText())) return n;
  }
  return std::nullopt;
}

class Soak {
 public:
  explicit Soak(const Options& o) : _o(o), _data(o.dataDir), _session(_data, o.seed, nullptr, true) {}

  int Run();

 private:
  game::DataManager* Data() const { return game::DataManager::I(); }
  TypeStateGame State() const {
    game::GamePlayManager* m = game::GamePlayManager::I();
    return m ? m->StateGame : TypeStateGame::None;
  }
  // The screens shown now, for failures.
  std::string Shown() const {
    std::string out;
    for (const char* p :
         {"PanelHome", "PanelDailyReward", "PanelShop", "PanelInGame", "PanelDoneWave", "PanelGameWin", "PanelGameOver",
          "PanelGameWinBonus", "PanelBestDeal", "PanelRating", "PanelSpin", "PanelSetting", "LoadingInterface"}) {
      if (_session.IsShown(p)) out += std::string(out.empty() ? "" : ", ") + p;
    }
    return out.empty() ? "no screen" : out;
  }
  void Fail(std::string what) {
    what += " (shown: " + Shown() + ")";
    std::fprintf(stderr, "soak: wave %d: %s\n", _session.gameEnd, what.c_str());
    if (_failures.size() < 50) _failures.push_back(fmt::format("wave {}: {}", _session.gameEnd, what));
    ++_failureCount;
  }
  // Frames of a twentieth of a second until `done` (the game runs as on a slow phone); false
  // after `seconds` of game time.
  bool Wait(const std::function<bool()>& done, double seconds = 30) {
    return _session.FastForwardUntil(done, 0.05, static_cast<int>(seconds / 0.05));
  }
  // Presses the button until `done` holds (a press can land while a screen still sets itself
  // up); false when it never did.
  bool PressUntil(const std::string& name, const std::function<bool()>& done, double seconds = 5) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!Press(name, 30)) return false;
      if (Wait(done, seconds)) return true;
    }
    return false;
  }
  // Waits until the button is shown and still (half a second), then taps it.
  bool Press(const std::string& name, double seconds = 30) {
    vd::Vec2 last{-1, -1};
    int still = 0;
    bool ok = Wait(
        [&] {
          vd::Vec2 p;
          if (!_session.CentreOf(name, p)) {
            still = 0;
            return false;
          }
          still = (p == last) ? still + 1 : 0;
          last = p;
          return still >= 10;
        },
        seconds);
    if (!ok) return false;
    _session.TapAt(last);
    return true;
  }

  // The record stored on disk now.
  std::optional<game::SaveData> Stored() const {
    auto text = vd::ReadWholeFile(_data / "saves" / (std::string(game::DataManager::KEYDATA) + ".save"));
    if (!text) return std::nullopt;
    game::SaveData d;
    std::string error;
    if (!game::SaveData::FromText(*text, d, error)) return std::nullopt;
    return d;
  }
  int WavesOf(int level) const {
    game::LevelConfig* levels = game::LevelConfig::I();
    auto* normal = levels ? dynamic_cast<game::LevelInfoNormalSO*>(levels->Get(level)) : nullptr;
    return normal ? static_cast<int>(normal->WaveInfoSOs.size()) : 0;
  }
  bool IsBonus(int level) const {
    game::LevelConfig* levels = game::LevelConfig::I();
    return levels && dynamic_cast<game::LevelInfoBonusSO*>(levels->Get(level));
  }

  // The result screen's choice (null once the screen is gone), and whether it was made (or its
  // advertisement asked for).
  const game::ScreenChoice* ChoiceOf(const std::string& panel) const;
  bool Made(const std::string& panel, bool orAwaitingAd = false) const;
  void CheckProgress(const char* when);
  void Sampled();
  void PlayWave();
  void Result();
  void Home();
  void DailyReward();
  void Shop();
  bool PayScreen(const std::string& panel, const std::string& claim, const std::string& plain, bool useAd);

  Options _o;
  std::filesystem::path _data;
  Complaints _complaints;
  GameFlowSession _session;
  std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
  std::vector<Sample> _samples;
  std::vector<std::string> _failures;
  int _failureCount = 0;
  // The ledger: what the record must hold, from what the screens showed.
  long long _coins = 0;
  int _level = 0, _wave = 0;
  int _wins = 0, _losses = 0, _claimsByAd = 0, _dailyClaims = 0, _weaponsBought = 0, _skinsWon = 0, _bonusLevels = 0,
      _days = 0;
  int _homeVisits = 0;
  bool _dayChanged = false;
};

void Soak::CheckProgress(const char* when) {
  game::DataManager* data = Data();
  if (!data) {
    Fail(fmt::format("{}: no data manager", when));
    return;
  }
  const game::SaveData& d = data->SaveData();
  if (d.Coin != _coins)
    Fail(fmt::format("{}: {} coins in the record, the screens paid up to {}", when, d.Coin, _coins));
  if (d.Level != _level || d.Wave != _wave) {
    Fail(fmt::format("{}: the record is at level {} wave {}, the play at level {} wave {}", when, d.Level, d.Wave,
                     _level, _wave));
  }
  auto stored = Stored();
  if (!stored) {
    Fail(fmt::format("{}: the stored record cannot be read", when));
  } else if (stored->Coin != d.Coin || stored->Level != d.Level || stored->Wave != d.Wave) {
    Fail(
        fmt::format("{}: the stored record (level {} wave {}, {} coins) is not the one in memory (level {} wave {}, {} "
                    "coins)",
                    when, stored->Level, stored->Wave, stored->Coin, d.Level, d.Wave, d.Coin));
  }
  // Keep the ledger on the record after a mismatch, so that one fault is reported once.
  _coins = d.Coin;
  _level = d.Level;
  _wave = d.Wave;
}

void Soak::Sampled() {
  Sample s;
  s.wave = _session.gameEnd;
  s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
  s.rssKb = StatusField("VmRSS");
  s.files = OpenFiles();
  s.threads = static_cast<int>(StatusField("Threads"));
  _samples.push_back(s);
  std::printf("soak: wave %5d  %7.1f s  memory %7.1f MB  files %3d  threads %3d  level %d  coins %lld\n", s.wave,
              s.seconds, s.rssKb / 1024.0, s.files, s.threads, _level, _coins);
  std::fflush(stdout);
}

const game::ScreenChoice* Soak::ChoiceOf(const std::string& panel) const {
  if (panel == "PanelDoneWave") {
    auto* p = vd::FindByType<game::PanelDoneWave>();
    return p ? &p->Choice() : nullptr;
  }
  if (panel == "PanelGameWin") {
    auto* p = vd::FindByType<game::PanelGameWin>();
    return p ? &p->Choice() : nullptr;
  }
  if (panel == "PanelGameWinBonus") {
    auto* p = vd::FindByType<game::PanelGameWinBonus>();
    return p ? &p->Choice() : nullptr;
  }
  if (panel == "PanelGameOver") {
    auto* p = vd::FindByType<game::PanelGameOver>();
    return p ? &p->Choice() : nullptr;
  }
  return nullptr;
}

bool Soak::Made(const std::string& panel, bool orAwaitingAd) const {
  const game::ScreenChoice* c = ChoiceOf(panel);
  return !c || c->Made() || (orAwaitingAd && c->AwaitingAd());
}

// A screen that pays coins: its figure ("RewardAmount") times the claim's multiplier after an
// advertisement, or the figure plainly.
bool Soak::PayScreen(const std::string& panel, const std::string& claim, const std::string& plain, bool useAd) {
  auto amount = FigureOf(_session.Find(panel + "/RewardAmount"));
  if (!amount) {
    Fail(panel + " shows no reward figure");
    return false;
  }
  long long paid = *amount;
  if (useAd) {
    auto times = FigureOf(_session.Find(panel + "/" + claim));
    paid *= times.value_or(1);
    if (!PressUntil(panel + "/" + claim, [&] { return Made(panel, true); })) {
      Fail(panel + ": the claim cannot be pressed");
      return false;
    }
    ++_claimsByAd;
  } else if (!PressUntil(panel + "/" + plain, [&] { return Made(panel); })) {
    Fail(panel + ": the plain choice cannot be pressed");
    return false;
  }
  _coins += paid;
  return true;
}

// From a wave's start: the cheat ends it (a loss every fifth wave), and the result screen is
// answered.
void Soak::PlayWave() {
  const bool bonus = IsBonus(_level);
  if (!Wait([&] { return State() == TypeStateGame::Playing && (bonus || _session.IsShown("WeaponRow")); })) {
    Fail(fmt::format("the duel never offered its weapons (state {})", static_cast<int>(State())));
    return;
  }
  const int ended = _session.gameEnd;
  const bool lose = !bonus && (_session.gameEnd % 5 == 4);
  if (!PressUntil(lose ? "CheatLose" : "CheatWin", [&] { return _session.gameEnd > ended; })) {
    Fail(fmt::format("the cheat did not end the duel (state {})", static_cast<int>(State())));
    return;
  }
  if (lose) {
    ++_losses;
  } else {
    ++_wins;
    if (bonus) {
      ++_bonusLevels;
      ++_level;
      _wave = 0;
    } else if (_wave + 1 < WavesOf(_level)) {
      ++_wave;
    } else {
      ++_level;
      _wave = 0;
    }
  }
  Result();
}

void Soak::Result() {
  const int reloads = _session.gameReload;
  const bool useAd = (_wins + _losses) % 4 == 1;
  bool answered = false;
  if (!Wait([&] {
        return _session.IsShown("PanelDoneWave") || _session.IsShown("PanelGameWin") ||
               _session.IsShown("PanelGameOver") || _session.IsShown("PanelGameWinBonus");
      })) {
    Fail("no result screen after the duel");
    return;
  }
  // The rating prompt may come over a won level's screen: later.
  _session.RunGameSeconds(0.5);
  if (_session.IsShown("PanelRating") &&
      !PressUntil("PanelRating/Later", [&] { return !_session.IsShown("PanelRating"); })) {
    Fail("the rating prompt cannot be put off");
  }
  if (_session.IsShown("PanelDoneWave")) {
    answered = PayScreen("PanelDoneWave", "Claim", "NoThanks", useAd);
  } else if (_session.IsShown("PanelGameWin")) {
    answered = PayScreen("PanelGameWin", "Claim", "NoThanks", useAd);
  } else if (_session.IsShown("PanelGameWinBonus")) {
    // The cheat ends the lane before any pick-up: nothing to pay, the plain way out.
    const std::string coin = "PanelGameWinBonus/BonusCoin/NoThanksCoin",
                      weapon = "PanelGameWinBonus/BonusWeapon/NoThanksWeapon";
    if (!Wait([&] { return _session.IsShown(coin) || _session.IsShown(weapon); })) {
      Fail("the bonus result offers no way out");
      return;
    }
    answered = PressUntil(_session.IsShown(coin) ? coin : weapon, [&] { return Made("PanelGameWinBonus"); });
  } else {
    // Game over: mostly again; every third loss skips the level after an advertisement.
    if (_losses % 3 == 0) {
      answered = PressUntil("PanelGameOver/Window/Pass", [&] { return Made("PanelGameOver", true); });
      ++_claimsByAd;
      ++_level;
      _wave = 0;
    } else {
      answered = PressUntil("PanelGameOver/Again", [&] { return Made("PanelGameOver"); });
    }
  }
  if (!answered) {
    Fail("the result screen could not be answered");
    return;
  }
  // Every sixth level the best deal may come before the reload.
  if (!Wait([&] { return _session.gameReload > reloads || _session.IsShown("PanelBestDeal"); })) {
    Fail("no reload after the result screen");
    return;
  }
  if (_session.IsShown("PanelBestDeal") && !Press("PanelBestDeal/NoThanks")) Fail("the best deal cannot be declined");
}

void Soak::DailyReward() {
  // The plain claim shows a few seconds after the doubled one.
  _session.RunGameSeconds(3.5);
  const bool plain = _session.IsShown("PanelDailyReward/Claim"), doubled = _session.IsShown("PanelDailyReward/ClaimX2");
  if (plain || doubled) {
    game::UIItemDailyReward* today = nullptr;
    for (auto* cell : vd::FindAllByType<game::UIItemDailyReward>()) {
      if (cell->IsCurrentDay()) today = cell;
    }
    const bool useAd = doubled && (_dailyClaims % 2 == 1 || !plain);
    game::DataManager* data = Data();
    const size_t owned = data ? data->SaveData().DataSkins.size() + data->SaveData().DataWeapons.size() : 0;
    if (!today) {
      Fail("the daily reward has no cell for today");
    } else if (Press(useAd ? "PanelDailyReward/ClaimX2" : "PanelDailyReward/Claim")) {
      ++_dailyClaims;
      if (useAd) ++_claimsByAd;
      if (!today->ShowsItem()) {
        _coins += static_cast<long long>(today->Info().Count) * (useAd ? 2 : 1);
      } else if (!Wait(
                     [&] {
                       return Data() &&
                              Data()->SaveData().DataSkins.size() + Data()->SaveData().DataWeapons.size() > owned;
                     },
                     40)) {  // after the advertisement, for the doubled claim
        Fail(fmt::format("the daily reward's item ({}, day {}) was not given", today->ShownItemName(),
                         today->Info().Day));
      }
    } else {
      Fail("the daily reward's claim cannot be pressed");
    }
  } else if (!PressUntil("PanelDailyReward/Window/Close", [&] { return !_session.IsShown("PanelDailyReward"); })) {
    Fail("the daily reward cannot be closed");
  }
  // A claim closes it by itself a little later (after the advertisement, for the doubled one).
  if (!Wait([&] { return !_session.IsShown("PanelDailyReward"); }, 40)) Fail("the daily reward does not close");
}

// The weapon tab's buy button when the coins reach its price, and the skin tab's (for an
// advertisement).
void Soak::Shop() {
  if (!PressUntil(
          "PanelHome/Shop", [&] { return _session.IsShown("PanelShop/Back"); }, 10)) {
    Fail("the shop does not open");
    return;
  }
  for (const char* tab : {"TabWeapons", "TabSkins"}) {
    const std::string buy = std::string("PanelShop/Sheet/") +
                            (tab == std::string("TabWeapons") ? "TabWeapon/BuyWeapon" : "TabSkin/BuySkin");
    // A purchase's reveal may still cover the tabs for a moment.
    if (!PressUntil(
            std::string("PanelShop/Sheet/") + tab, [&] { return _session.IsShown(buy); }, 3)) {
      Fail(std::string("the shop's tab ") + tab + " does not open");
      continue;
    }
    _session.Frames(8);
    // A weapon for the coins its button shows; a skin for an advertisement (no figure).
    auto price = FigureOf(_session.Find(buy));
    game::DataManager* data = Data();
    if (!data || (price && data->SaveData().Coin < *price)) continue;
    const size_t owned = data->SaveData().DataSkins.size() + data->SaveData().DataWeapons.size();
    if (!Press(buy, 10)) continue;
    // The purchase picks a locked item at random, after a short roll (and the advertisement).
    if (Wait(
            [&] {
              return Data() && Data()->SaveData().DataSkins.size() + Data()->SaveData().DataWeapons.size() > owned;
            },
            price ? 10 : 40)) {
      if (price) _coins -= *price;
      ++(price ? _weaponsBought : _skinsWon);
    }
    _session.Frames(60);
  }
  if (!PressUntil(
          "PanelShop/Back", [&] { return !_session.IsShown("PanelShop"); }, 10)) {
    Fail("the shop does not close");
  }
}

// The home screen between levels: the daily reward when a day has passed, the shop now and
// then, then play.
void Soak::Home() {
  ++_homeVisits;
  _session.Frames(8);
  if (_session.IsShown("PanelDailyReward")) {
    DailyReward();
  } else if (_dayChanged &&
             PressUntil(
                 "PanelHome/Daily", [&] { return _session.IsShown("PanelDailyReward/Window/Close"); }, 10)) {
    DailyReward();
  }
  _dayChanged = false;
  if (_homeVisits % 3 == 0) Shop();
  CheckProgress("on the home screen");
  // An interstitial advertisement may cover the screen for a while.
  if (!PressUntil(
          "PanelHome/Play", [&] { return State() == TypeStateGame::Playing; }, 10)) {
    Fail("the play button does not start the level");
  }
}

int Soak::Run() {
  vd::ClockSetting clock;
  std::string error;
  if (!vd::ParseClockSetting(_o.now, clock, error)) {
    std::fprintf(stderr, "soak: --now: %s\n", error.c_str());
    return 2;
  }
  // The device clock runs on in real time from the start given, and is moved on a day at a time.
  double offset = static_cast<double>(clock.offsetSeconds);
  if (clock.absolute) {
    vd::DeviceClock::Reset();
    offset = static_cast<double>(clock.at.ToSeconds() - vd::DeviceClock::Now().ToSeconds());
  }
  vd::DeviceClock::SetOffset(offset);
  _session.Start();
  if (!_session.FastForwardUntil([&] { return _session.gameReady > 0; }, 0.1, 600)) {
    Fail("the game never became ready");
    return 1;
  }
  if (game::DataManager* d = Data()) {
    _coins = d->SaveData().Coin;
    _level = d->SaveData().Level;
    _wave = d->SaveData().Wave;
  }
  Sampled();
  int lastSampled = 0, stuck = 0;
  while (_session.gameEnd < _o.waves && _failureCount < 20) {
    const int ready = _session.gameReady;
    // A wave starts by itself, or the home screen waits for its play button.
    auto atHome = [&] { return State() == TypeStateGame::Lobby && _session.IsShown("PanelHome/Play"); };
    if (!Wait([&] { return State() == TypeStateGame::Playing || atHome(); })) {
      Fail("neither a wave nor the home screen after the game became ready");
      break;
    }
    if (atHome()) Home();
    CheckProgress("at the wave's start");
    const int ended = _session.gameEnd;
    PlayWave();
    if (_session.gameEnd == ended) {
      if (++stuck > 3) {
        Fail("stuck: no wave ends");
        break;
      }
      continue;
    }
    stuck = 0;
    if (!Wait([&] { return _session.gameReady > ready; })) {
      Fail("the game did not become ready again after the reload");
      break;
    }
    // Another day now and then: the daily reward is due again on the home screen.
    if (_session.gameEnd % 20 == 0) {
      offset += 24 * 3600;
      vd::DeviceClock::SetOffset(offset);
      _dayChanged = true;
      ++_days;
    }
    if (_session.gameEnd - lastSampled >= _o.every) {
      Sampled();
      lastSampled = _session.gameEnd;
    }
  }
  Sampled();

  // Memory after the warm-up: the largest sample over the first one past it.
  const Sample* base = nullptr;
  for (auto& s : _samples) {
    if (s.wave >= _o.warmUp) {
      base = &s;
      break;
    }
  }
  if (base) {
    for (auto& s : _samples) {
      if (s.wave <= base->wave) continue;
      double grown = (s.rssKb - base->rssKb) / 1024.0;
      if (grown > _o.memoryGrowthMb) {
        Fail(fmt::format("resident memory grew by {:.1f} MB from wave {} to wave {} (bound {} MB)", grown, base->wave,
                         s.wave, _o.memoryGrowthMb));
        break;
      }
    }
    const Sample& last = _samples.back();
    if (last.files > base->files) Fail(fmt::format("open files grew from {} to {}", base->files, last.files));
    if (last.threads > base->threads) Fail(fmt::format("threads grew from {} to {}", base->threads, last.threads));
  } else {
    std::printf("soak: fewer waves than the warm-up (%d): memory not judged\n", _o.warmUp);
  }
  for (auto& line : _complaints.Kept()) Fail("logged: " + line);
  if (_complaints.Count() > static_cast<int>(_complaints.Kept().size())) {
    Fail(fmt::format("{} warnings and errors in all", _complaints.Count()));
  }

  const Sample& first = _samples.front();
  const Sample& last = _samples.back();
  const Sample& middle = _samples[_samples.size() / 2];
  std::printf(
      "soak: %d waves (%d won, %d lost, %d bonus levels), level %d, %d advertised claims, %d daily rewards over %d "
      "days, "
      "%d weapons bought, %d skins won, %lld coins, %.0f s\n",
      _session.gameEnd, _wins, _losses, _bonusLevels, _level, _claimsByAd, _dailyClaims, _days, _weaponsBought,
      _skinsWon, _coins, last.seconds);
  std::printf("soak: memory %.1f MB at the start, %.1f MB at wave %d, %.1f MB at the end; files %d/%d, threads %d/%d\n",
              first.rssKb / 1024.0, middle.rssKb / 1024.0, middle.wave, last.rssKb / 1024.0, first.files, last.files,
              first.threads, last.threads);
  // What the services' stand-ins keep in memory for the whole run (their records for tests):
  // part of the memory the run gains.
  auto* analytics = vd::sdk::Analytics::Current();
  auto* ads = vd::sdk::AdMediation::Current();
  std::printf("soak: the stand-ins keep %zu analytics events, %zu analytics calls and %zu advertising records\n",
              analytics ? analytics->Events().size() : 0, analytics ? analytics->Calls().size() : 0,
              ads ? ads->Records().size() : 0);
  if (_failureCount == 0) {
    std::printf("soak: passed\n");
    return 0;
  }
  std::printf("soak: FAILED (%d failures)\n", _failureCount);
  for (auto& f : _failures) std::printf("  %s\n", f.c_str());
  return 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: vd_soak [--waves N] [--data-dir DIR] [--seed S] [--warm-up W] [--memory-growth MB] [--every K] "
               "[--now TIME]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string v = argv[++i];
    if (a == "--waves") {
      o.waves = std::atoi(v.c_str());
    } else if (a == "--data-dir") {
      o.dataDir = v;
    } else if (a == "--seed") {
      o.seed = static_cast<unsigned>(std::atoi(v.c_str()));
    } else if (a == "--warm-up") {
      o.warmUp = std::atoi(v.c_str());
    } else if (a == "--memory-growth") {
      o.memoryGrowthMb = std::atof(v.c_str());
    } else if (a == "--every") {
      o.every = std::max(1, std::atoi(v.c_str()));
    } else if (a == "--now") {
      o.now = v;
    } else {
      return Usage();
    }
  }
  if (o.waves < 1) return Usage();
  std::optional<fixtures::TempDir> scratch;
  if (o.dataDir.empty()) {
    scratch.emplace("soak");
    o.dataDir = scratch->Path();
  }
  vd::Log::SetStderrLevel(vd::LogLevel::Warning);
  Soak soak(o);
  return soak.Run();
}
