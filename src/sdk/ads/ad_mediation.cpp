/*
 * Simulates an ad SDK on the main-thread queue: a request is recorded as a call, its outcome is
 * taken from the unit's script or the mode, and the result arrives later as an event from a queued
 * callback. Load and Show move a unit through idle, loading, ready and showing, and a full-screen
 * show also occupies the single session, which BeginSession, CountdownEnded and FinishSession
 * carry forward. Banners live in their own slots and reload on a refresh timer. Callbacks that
 * continue a load or a session carry a generation or id and compare it on arrival, because the
 * state may have moved on while they waited. Initialize has to complete before loads, shows or
 * banners are accepted.
 */
#include "sdk/ads/ad_mediation.h"

#include "engine/app/engine.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/jobs/main_thread_queue.h"
#include "engine/scene/world.h"
#include "sdk/ads/ad_placeholder.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace vd::sdk {

VD_ENGINE_MODULE(AdMediation, AdMediation::kRank);

namespace {
// Read by the constructor, so a change reaches instances created afterwards.
std::atomic<AdsMode> g_defaultMode{AdsMode::Fill};

// MakeAd picks an index from 0 to 2, so the bound there has to change together with the length of
// this list.
const char* const kNetworks[] = {"SimVideo", "LocalExchange", "HouseAds"};

// The formats Show accepts; a banner or medium rectangle passed to it ends in DisplayFailed.
bool IsFullScreen(AdFormat f) {
  return f == AdFormat::Interstitial || f == AdFormat::Rewarded || f == AdFormat::AppOpen;
}

// The switch has no default label, so a compiler that checks enum switches can point out a new
// code without a text. The return after it covers values outside the enum.
const char* ErrorText(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::None:
      return "";
    case AdErrorCode::NoFill:
      return "No fill";
    case AdErrorCode::NetworkError:
      return "Network error";
    case AdErrorCode::InvalidUnit:
      return "Invalid ad unit";
    case AdErrorCode::NotReady:
      return "Ad not ready";
    case AdErrorCode::FullScreenBusy:
      return "Another full-screen ad is showing";
    case AdErrorCode::DisplayFailed:
      return "The ad could not be displayed";
  }
  return "";
}
}  // namespace

const char* AdFormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::MediumRectangle:
      return "MREC";
    case AdFormat::AppOpen:
      return "APPOPEN";
  }
  return "?";
}

// Matches exactly, case included: "fill" is accepted, "Fill" is not. On failure out keeps its
// value, so a caller can preset a fallback.
bool ParseAdsMode(std::string_view text, AdsMode& out) {
  if (text == "fill") {
    out = AdsMode::Fill;
  } else if (text == "nofill") {
    out = AdsMode::NoFill;
  } else if (text == "fail") {
    out = AdsMode::Fail;
  } else if (text == "slow") {
    out = AdsMode::Slow;
  } else {
    return false;
  }
  return true;
}

// The inverse of ParseAdsMode; the two spellings have to stay equal for a name to parse back to
// its mode.
const char* AdsModeName(AdsMode mode) {
  switch (mode) {
    case AdsMode::Fill:
      return "fill";
    case AdsMode::NoFill:
      return "nofill";
    case AdsMode::Fail:
      return "fail";
    case AdsMode::Slow:
      return "slow";
  }
  return "?";
}

// --- set-up ----------------------------------------------------------------------------------

AdMediation::AdMediation(EngineContext& context) : _context(context) {
  autoClose = context.headless;
  // Goes through SetMode rather than setting the field, so that a slow default also gets the slow
  // timings.
  SetMode(g_defaultMode.load());
}

AdMediation::~AdMediation() = default;

AdMediation* AdMediation::Current() { return FindRunningModule<AdMediation>(); }

void AdMediation::SetDefaultMode(AdsMode mode) { g_defaultMode.store(mode); }
AdsMode AdMediation::DefaultMode() { return g_defaultMode.load(); }

// Replaces the whole timing set, so values changed through Timing() are lost; adjust them after
// this call. Delays already queued keep their old length. Slow alters only the timings: its loads
// still fill, after 10 to 20 seconds.
void AdMediation::SetMode(AdsMode mode) {
  _mode = mode;
  _timing = AdTiming{};
  if (mode == AdsMode::Slow) {
    _timing.initSeconds = 8;
    _timing.loadMinSeconds = 10;
    _timing.loadMaxSeconds = 20;
  }
}

// Creates an empty script on first use. The lookup takes the string_view directly because the map
// compares with std::less<>, so a string is built only for a new entry. Map nodes do not move, so
// the reference survives later insertions.
UnitScript& AdMediation::Script(std::string_view unit) {
  auto it = _scripts.find(unit);
  if (it == _scripts.end()) it = _scripts.emplace(std::string(unit), UnitScript{}).first;
  return it->second;
}

// The queue's own clock, used for record times, the session start and the elapsed time alike, so
// that they can be compared.
double AdMediation::Now() const { return _context.mainQueue->Now(); }

void AdMediation::Call(std::string_view name, AdFormat format, const std::string& unit, std::string detail) {
  _records.push_back({Now(), false, std::string(name), format, unit, std::move(detail)});
}

void AdMediation::Event(std::string_view name, AdFormat format, const std::string& unit, std::string detail) {
  _records.push_back({Now(), true, std::string(name), format, unit, std::move(detail)});
}

// An empty unit matches every unit. Refused calls count too: a Load before initialisation still
// adds one to the "Load" count, and only its detail tells it apart.
int AdMediation::CountCalls(std::string_view name, std::string_view unit) const {
  return static_cast<int>(std::count_if(_records.begin(), _records.end(), [&](const AdRecord& r) {
    return !r.isEvent && r.name == name && (unit.empty() || r.unit == unit);
  }));
}

int AdMediation::CountEvents(std::string_view name, std::string_view unit) const {
  return static_cast<int>(std::count_if(_records.begin(), _records.end(), [&](const AdRecord& r) {
    return r.isEvent && r.name == name && (unit.empty() || r.unit == unit);
  }));
}

void AdMediation::OnShutdown() {
  // With the session and the slots gone, session and banner callbacks that run afterwards return
  // at their first check.
  _session.reset();
  _banners.clear();
}

// --- start -----------------------------------------------------------------------------------

void AdMediation::SetSdkKey(std::string_view key) {
  // The key is a deployment setting: it is checked, never written anywhere.
  Call("SetSdkKey", AdFormat::Interstitial, {}, fmt::format("{} characters", key.size()));
  // The cast matters: isalnum has undefined behaviour for a negative char, which a non-ASCII byte
  // can be.
  bool wellFormed = key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
                      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                    });
  if (!wellFormed) Log::Warning("AdMediation: the SDK key is not 86 letters, digits or underscores");
  // A malformed key is stored as well; the check only warns and does not hold back Initialize.
  _sdkKey = std::string(key);
}

void AdMediation::Initialize() {
  // _initializing is not cleared once set, so an instance starts once and OnInitialized is raised
  // once.
  if (_initializing || _initialized) {
    Call("Initialize", AdFormat::Interstitial, {}, "ignored: already started");
    return;
  }
  Call("Initialize", AdFormat::Interstitial, {});
  if (_sdkKey.empty()) Log::Warning("AdMediation: initialised without an SDK key");
  _initializing = true;
  _context.mainQueue->PostAfter(_timing.initSeconds, [this] {
    // Set before the event, so that a handler of OnInitialized can already call Load or
    // CreateBanner.
    _initialized = true;
    Event("Initialized", AdFormat::Interstitial, {});
    OnInitialized.Invoke();
  });
}

// --- loads -----------------------------------------------------------------------------------

LoadStep AdMediation::NextLoad(const std::string& unit) {
  // Scripted steps are used front first, one per accepted load. With a single NoFill step queued
  // in fill mode, the first load fails and the second fills.
  UnitScript& s = Script(unit);
  if (!s.loads.empty()) {
    LoadStep step = s.loads.front();
    s.loads.pop_front();
    return step;
  }
  // Fail mode fills here too, since it fails at the show. The latency of -1 tells LoadLatency to
  // draw from the mode's range.
  return {_mode == AdsMode::NoFill ? LoadOutcome::NoFill : LoadOutcome::Fill, -1};
}

// Called by Show after its checks have passed, so a refused show uses up no scripted step. Without
// a script the default step plays to the end.
ShowStep AdMediation::NextShow(const std::string& unit) {
  UnitScript& s = Script(unit);
  if (!s.shows.empty()) {
    ShowStep step = s.shows.front();
    s.shows.pop_front();
    return step;
  }
  ShowStep step;
  if (_mode == AdsMode::Fail) step.outcome = ShowOutcome::DisplayFail;
  return step;
}

double AdMediation::LoadLatency(const LoadStep& step) {
  // A scripted 0 is a real value and means no delay; only a negative latency falls through to the
  // random range.
  if (step.latency >= 0) return step.latency;
  // The distribution requires its lower bound not to exceed the upper. If Timing() raises the
  // minimum to 3 while the maximum stays 1.5, the range becomes 3 to 3.
  std::uniform_real_distribution<double> d(_timing.loadMinSeconds,
                                           std::max(_timing.loadMinSeconds, _timing.loadMaxSeconds));
  return d(_random);
}

AdInfo AdMediation::MakeAd(AdFormat format, const std::string& unit) {
  AdInfo ad;
  ad.unitId = unit;
  ad.format = format;
  ad.formatLabel = AdFormatLabel(format);
  // Network, revenue and load latency all draw from _random, which has a fixed seed, so the same
  // order of requests repeats the same values. An added draw shifts all that follow.
  ad.networkName = kNetworks[std::uniform_int_distribution<int>(0, 2)(_random)];
  // The starting range is what an app-open ad keeps; the other formats overwrite it. Revenue is
  // per impression, so a rewarded one pays between 0.01 and 0.03 dollars.
  double lo = 0.002, hi = 0.008;
  if (format == AdFormat::Interstitial) lo = 0.004, hi = 0.012;
  if (format == AdFormat::Rewarded) lo = 0.01, hi = 0.03;
  if (format == AdFormat::Banner || format == AdFormat::MediumRectangle) lo = 0.0002, hi = 0.001;
  ad.revenue = std::uniform_real_distribution<double>(lo, hi)(_random);
  return ad;
}

AdError AdMediation::LoadError(LoadOutcome outcome) const {
  // Meant for outcomes other than Fill: whatever is not NoFill is reported as a network error.
  AdErrorCode code = outcome == LoadOutcome::NoFill ? AdErrorCode::NoFill : AdErrorCode::NetworkError;
  return {code, ErrorText(code)};
}

void AdMediation::Load(AdFormat format, const std::string& unit) {
  // A load before initialisation raises no event, and neither does one for a busy unit below. A
  // caller that waits for Loaded or LoadFailed gets no answer to such a call.
  if (!_initialized) {
    Call("Load", format, unit, "ignored: not initialised");
    Log::Info("AdMediation: a load of '{}' before initialisation is ignored", unit);
    return;
  }
  if (unit.empty()) {
    Call("Load", format, unit, "invalid unit");
    // Queued so that the handler runs after Load has returned, as with the other results.
    _context.mainQueue->Post([this, format] {
      AdError e{AdErrorCode::InvalidUnit, ErrorText(AdErrorCode::InvalidUnit)};
      Event("LoadFailed", format, {}, e.message);
      Events(format).LoadFailed.Invoke({}, e);
    });
    return;
  }
  Unit& u = _units[unit];
  // Ready counts as busy too: the ad already held is kept until a show uses it.
  if (u.state != UnitState::Idle) {
    // One load per unit at a time, so that callers' retries never multiply.
    static const char* const kState[] = {"idle", "loading", "ready", "showing"};
    // kState is indexed by the enum's value, so its order has to follow UnitState.
    Call("Load", format, unit, std::string("ignored: ") + kState[static_cast<int>(u.state)]);
    return;
  }
  // Taken after the checks, so that an ignored load does not consume a scripted step.
  LoadStep step = NextLoad(unit);
  Call("Load", format, unit);
  u.format = format;
  u.state = UnitState::Loading;
  uint64_t generation = ++u.generation;
  _context.mainQueue->PostAfter(LoadLatency(step), [this, format, unit, generation, step] {
    Unit& v = _units[unit];
    // Drops the answer if the unit has left this load behind; the generation tells this load from
    // a later one that is also in Loading.
    if (v.generation != generation || v.state != UnitState::Loading) return;
    if (step.outcome == LoadOutcome::Fill) {
      // State and ad are in place before the event, so that a Loaded handler can call IsReady or
      // Show at once.
      v.state = UnitState::Ready;
      v.ad = MakeAd(format, unit);
      Event("Loaded", format, unit, v.ad.networkName);
      Events(format).Loaded.Invoke(unit, v.ad);
    } else {
      // Idle again before the event, so that a LoadFailed handler can retry with Load and not be
      // refused as busy.
      v.state = UnitState::Idle;
      AdError e = LoadError(step.outcome);
      Event("LoadFailed", format, unit, e.message);
      Events(format).LoadFailed.Invoke(unit, e);
    }
  });
}

bool AdMediation::IsReady(AdFormat format, const std::string& unit) {
  auto it = _units.find(unit);
  // The format has to match the one loaded: a unit loaded as Interstitial is not ready as
  // Rewarded. A playing session is not considered, so true can still be followed by FullScreenBusy
  // from Show.
  bool ready = it != _units.end() && it->second.state == UnitState::Ready && it->second.format == format;
  Call("IsReady", format, unit, ready ? "true" : "false");
  return ready;
}

// --- full-screen shows -----------------------------------------------------------------------

void AdMediation::FailDisplay(AdFormat format, const std::string& unit, AdError error) {
  // Carries only the unit and format; the network name stays empty and the revenue 0, since
  // nothing was displayed.
  AdInfo ad;
  ad.unitId = unit;
  ad.format = format;
  ad.formatLabel = AdFormatLabel(format);
  _context.mainQueue->Post([this, format, unit, error, ad] {
    Event("DisplayFailed", format, unit, error.message);
    Events(format).DisplayFailed.Invoke(unit, error, ad);
    // Raised in the same callback, so Hidden comes directly after the DisplayFailed handlers.
    if (hiddenAfterDisplayFailure) {
      Event("Hidden", format, unit);
      Events(format).Hidden.Invoke(unit, ad);
    }
  });
}

void AdMediation::Show(AdFormat format, const std::string& unit) {
  if (!IsFullScreen(format)) {
    Call("Show", format, unit, "not a full-screen format");
    FailDisplay(format, unit, {AdErrorCode::DisplayFailed, ErrorText(AdErrorCode::DisplayFailed)});
    return;
  }
  auto it = _units.find(unit);
  if (!_initialized || it == _units.end() || it->second.state != UnitState::Ready || it->second.format != format) {
    Call("Show", format, unit, "not ready");
    FailDisplay(format, unit, {AdErrorCode::NotReady, ErrorText(AdErrorCode::NotReady)});
    return;
  }
  // The refused unit stays Ready, so its ad can still be shown once the current session ends.
  if (_session) {
    Call("Show", format, unit, "another is showing");
    FailDisplay(format, unit, {AdErrorCode::FullScreenBusy, ErrorText(AdErrorCode::FullScreenBusy)});
    return;
  }
  Call("Show", format, unit);
  Unit& u = it->second;
  ShowStep step = NextShow(unit);
  if (step.outcome == ShowOutcome::DisplayFail) {
    // A failed display uses up the loaded ad; the unit needs a new Load before its next show.
    u.state = UnitState::Idle;
    FailDisplay(format, unit, {AdErrorCode::DisplayFailed, ErrorText(AdErrorCode::DisplayFailed)});
    return;
  }
  u.state = UnitState::Showing;
  Session s;
  s.id = ++_nextSession;
  s.format = format;
  s.unit = unit;
  s.ad = u.ad;
  s.step = step;
  // Fixed at the time of the call, so later changes to Timing() leave this ad's length alone.
  s.duration = format == AdFormat::Rewarded  ? _timing.rewardedSeconds
               : format == AdFormat::AppOpen ? _timing.appOpenSeconds
                                             : _timing.interstitialSeconds;
  // Occupied before BeginSession runs, so a second Show straight after this one is refused as
  // busy. Until then start stays -1, which marks the session as not yet displayed.
  _session = s;
  uint64_t id = s.id;
  _context.mainQueue->Post([this, id] { BeginSession(id); });
}

void AdMediation::RaiseAppEvents(bool showing) {
  if (!raiseAppEvents) return;
  // Takes format and unit from the session, which is why FinishSession calls this before it resets
  // the session.
  Event(showing ? "AppPaused" : "AppResumed", _session ? _session->format : AdFormat::Interstitial,
        _session ? _session->unit : std::string());
  // As on a phone: the game loses focus and pauses, then resumes and gets its focus back.
  if (showing) {
    Engine::Current().SetFocused(false);
    Engine::Current().SetPaused(true);
  } else {
    Engine::Current().SetPaused(false);
    Engine::Current().SetFocused(true);
  }
}

void AdMediation::BeginSession(uint64_t id) {
  if (!_session || _session->id != id) return;
  // From here on NowPlaying reports the ad, and closing and clicking are accepted.
  _session->start = Now();
  if (showPlaceholder) _session->view = Ref<SceneObject>(AdPlaceholder::BuildFullScreen(_session->format));
  RaiseAppEvents(true);
  // Checked again because the session may have ended during the focus and pause changes.
  if (!_session || _session->id != id) return;
  // Copies, so that the handlers' arguments stay valid even if the session is reset while they
  // run.
  AdFormat format = _session->format;
  std::string unit = _session->unit;
  AdInfo ad = _session->ad;
  Event("Displayed", format, unit, ad.networkName);
  Events(format).Displayed.Invoke(unit, ad);
  Event("RevenuePaid", format, unit, fmt::format("{:.6f}", ad.revenue));
  Events(format).RevenuePaid.Invoke(unit, ad);
  if (!_session || _session->id != id) return;
  // An early close queues no countdown, so it earns no reward. With closeAfter at 1, the session
  // finishes one second in as not watched.
  if (_session->step.outcome == ShowOutcome::CloseEarly) {
    _context.mainQueue->PostAfter(_session->step.closeAfter, [this, id] { FinishSession(id, false); });
  } else {
    _context.mainQueue->PostAfter(_session->duration, [this, id] { CountdownEnded(id); });
  }
}

void AdMediation::CountdownEnded(uint64_t id) {
  if (!_session || _session->id != id || _session->closing) return;
  // Set before the reward event, so that a handler that calls CloseShowingAd closes the ad as
  // watched.
  _session->countdownDone = true;
  Event("CountdownEnded", _session->format, _session->unit);
  // The reward comes at the end of the countdown, before the close. With rewardAfterHidden it is
  // left to FinishSession, so the two places never both pay.
  if (_session->format == AdFormat::Rewarded && !_session->step.rewardAfterHidden) {
    AdInfo ad = _session->ad;
    std::string unit = _session->unit;
    Event("RewardReceived", AdFormat::Rewarded, unit);
    Events(AdFormat::Rewarded).RewardReceived.Invoke(unit, AdReward{"reward", 1}, ad);
  }
  // FinishSession checks the id itself, which covers a session that ended during the reward
  // handler. Without autoClose the ad stays up until CloseShowingAd.
  if (autoClose) FinishSession(id, true);
}

void AdMediation::CloseShowingAd() {
  // A negative start means Show was called but nothing is displayed yet, so there is nothing to
  // close.
  if (!_session || _session->start < 0 || _session->closing) return;
  uint64_t id = _session->id;
  // Settled at the moment of the call, not when the queued callback runs.
  bool watched = _session->countdownDone;
  Call("CloseShowingAd", _session->format, _session->unit, watched ? "watched" : "early");
  // Two quick calls queue two callbacks; the second finds the session gone or replaced and does
  // nothing.
  _context.mainQueue->Post([this, id, watched] { FinishSession(id, watched); });
}

void AdMediation::ClickShowingAd() {
  if (!_session || _session->start < 0) return;
  Call("ClickShowingAd", _session->format, _session->unit);
  // Copied, so that Clicked is still delivered with the right ad if the session closes before the
  // callback runs. A click does not end the session.
  AdFormat format = _session->format;
  std::string unit = _session->unit;
  AdInfo ad = _session->ad;
  _context.mainQueue->Post([this, format, unit, ad] {
    Event("Clicked", format, unit);
    Events(format).Clicked.Invoke(unit, ad);
  });
}

void AdMediation::FinishSession(uint64_t id, bool watched) {
  if (!_session || _session->id != id || _session->closing) return;
  // Set before anything else, so that a nested finish, close or countdown during the steps below
  // returns at once.
  _session->closing = true;
  // The copy outlives the reset below and supplies the arguments for the last events.
  Session s = *_session;
  if (SceneObject* view = s.view.Get()) Destroy(view);
  RaiseAppEvents(false);
  // The unit is idle and the session empty before Hidden is raised, so a handler can load this
  // unit again or show another one right away.
  _units[s.unit].state = UnitState::Idle;
  _session.reset();
  Event("Hidden", s.format, s.unit, watched ? "watched" : "closed early");
  Events(s.format).Hidden.Invoke(s.unit, s.ad);
  // The late reward, for a script that asks for it; an ad closed early does not get it.
  if (watched && s.format == AdFormat::Rewarded && s.step.rewardAfterHidden) {
    Event("RewardReceived", AdFormat::Rewarded, s.unit);
    Events(AdFormat::Rewarded).RewardReceived.Invoke(s.unit, AdReward{"reward", 1}, s.ad);
  }
}

std::optional<AdMediation::Playing> AdMediation::NowPlaying() const {
  // Empty between Show and BeginSession, although IsShowingFullScreen is already true then.
  if (!_session || _session->start < 0) return std::nullopt;
  // Held between 0 and the duration: a 15-second ad still waiting to be closed after 17 seconds
  // reports 15.
  double elapsed = std::min(_session->duration, std::max(0.0, Now() - _session->start));
  return Playing{_session->format, _session->unit, _session->duration, elapsed, _session->countdownDone};
}

// --- banner ----------------------------------------------------------------------------------

void AdMediation::CreateBanner(const std::string& unit, BannerPosition position) {
  if (!_initialized) {
    Call("CreateBanner", AdFormat::Banner, unit, "ignored: not initialised");
    return;
  }
  Call("CreateBanner", AdFormat::Banner, unit);
  BannerSlot& b = _banners[unit];
  // Removed here because UpdateBannerView keeps a view that exists, and the old one was built with
  // the former position and colour.
  if (SceneObject* view = b.view.Get()) Destroy(view);
  b.view.Reset();
  // A banner made again starts hidden and unloaded, with its settings cleared.
  b.state = BannerState{};
  b.state.created = true;
  b.state.position = position;
  // Kept outside the state so that clearing it does not restart the count. The new number makes
  // pending loads and refreshes of the former banner drop out; otherwise two refresh chains would
  // run for one unit.
  ++b.generation;
  LoadBanner(unit);
}

void AdMediation::LoadBanner(const std::string& unit) {
  // Uses the same script queue as Load, so each refresh also consumes a scripted step while there
  // are any.
  LoadStep step = NextLoad(unit);
  uint64_t generation = _banners[unit].generation;
  _context.mainQueue->PostAfter(LoadLatency(step), [this, unit, generation, step] {
    auto it = _banners.find(unit);
    if (it == _banners.end() || it->second.generation != generation) return;
    BannerSlot& b = it->second;
    if (step.outcome == LoadOutcome::Fill) {
      b.state.loaded = true;
      AdInfo ad = MakeAd(AdFormat::Banner, unit);
      Event("Loaded", AdFormat::Banner, unit, ad.networkName);
      Events(AdFormat::Banner).Loaded.Invoke(unit, ad);
      // A fill while hidden pays nothing yet; ShowBanner pays when the banner appears.
      if (b.state.visible) BannerImpression(unit);
      UpdateBannerView(unit);
      // The next refresh is timed from this fill, not from the request, so load latency adds to
      // the interval.
      _context.mainQueue->PostAfter(_timing.bannerRefreshSeconds,
                                    [this, unit, generation] { RefreshBanner(unit, generation); });
    } else {
      AdError e = LoadError(step.outcome);
      Event("LoadFailed", AdFormat::Banner, unit, e.message);
      Events(AdFormat::Banner).LoadFailed.Invoke(unit, e);
    }
  });
}

void AdMediation::RefreshBanner(const std::string& unit, uint64_t generation) {
  auto it = _banners.find(unit);
  // A banner made anew has its own refresh chain, so one with an old generation ends here.
  if (it == _banners.end() || it->second.generation != generation) return;
  if (!it->second.state.visible) {
    // A hidden banner is not refreshed; it looks again later.
    _context.mainQueue->PostAfter(_timing.bannerRefreshSeconds,
                                  [this, unit, generation] { RefreshBanner(unit, generation); });
    return;
  }
  LoadBanner(unit);
}

// Runs for a fill while visible and for each turn from hidden to visible with an ad loaded. A
// banner that is loaded while hidden, then shown, hidden and shown again pays twice.
void AdMediation::BannerImpression(const std::string& unit) {
  AdInfo ad = MakeAd(AdFormat::Banner, unit);
  Event("RevenuePaid", AdFormat::Banner, unit, fmt::format("{:.6f}", ad.revenue));
  Events(AdFormat::Banner).RevenuePaid.Invoke(unit, ad);
}

// The call is recorded in either case, but the value is kept only if the banner exists, and
// CreateBanner clears it. Settings therefore belong after CreateBanner.
void AdMediation::SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) {
  auto it = _banners.find(unit);
  Call("SetBannerExtraParameter", AdFormat::Banner, unit,
       key + "=" + value + (it == _banners.end() ? " (no banner)" : ""));
  if (it != _banners.end()) it->second.state.extras[key] = value;
}

void AdMediation::SetBannerBackgroundColor(const std::string& unit, Color color) {
  auto it = _banners.find(unit);
  Call("SetBannerBackgroundColor", AdFormat::Banner, unit,
       fmt::format("{} {} {} {}{}", color.r, color.g, color.b, color.a, it == _banners.end() ? " (no banner)" : ""));
  // Read when UpdateBannerView builds a view, so set it before ShowBanner.
  if (it != _banners.end()) it->second.state.background = color;
}

void AdMediation::SetBannerWidth(const std::string& unit, float pixels) {
  auto it = _banners.find(unit);
  Call("SetBannerWidth", AdFormat::Banner, unit,
       fmt::format("{}{}", pixels, it == _banners.end() ? " (no banner)" : ""));
  // Kept in the state for readers of Banner(); the placeholder is built from position and
  // background alone.
  if (it != _banners.end()) it->second.state.width = pixels;
}

void AdMediation::ShowBanner(const std::string& unit) {
  auto it = _banners.find(unit);
  if (it == _banners.end()) {
    // Nothing to show yet; a banner created later stays hidden until asked again.
    Call("ShowBanner", AdFormat::Banner, unit, "ignored: no banner");
    return;
  }
  Call("ShowBanner", AdFormat::Banner, unit);
  BannerSlot& b = it->second;
  // A repeated show of a visible banner must not count as another impression.
  if (b.state.visible) return;
  // Set even while the load is still running; LoadBanner then pays the impression and builds the
  // view when the ad arrives.
  b.state.visible = true;
  if (b.state.loaded) BannerImpression(unit);
  UpdateBannerView(unit);
}

void AdMediation::HideBanner(const std::string& unit) {
  auto it = _banners.find(unit);
  Call("HideBanner", AdFormat::Banner, unit, it == _banners.end() ? "ignored: no banner" : "");
  if (it == _banners.end()) return;
  // The ad stays loaded, so a later ShowBanner brings the banner back without a new load.
  it->second.state.visible = false;
  UpdateBannerView(unit);
}

void AdMediation::UpdateBannerView(const std::string& unit) {
  BannerSlot& b = _banners[unit];
  // Brings the view in line with the state, and may be called at any time: it builds or destroys
  // only on a difference. A change of showPlaceholder takes effect at the next call.
  bool shown = showPlaceholder && b.state.visible && b.state.loaded;
  SceneObject* view = b.view.Get();
  if (shown && !view) {
    b.view = Ref<SceneObject>(AdPlaceholder::BuildBanner(b.state.position, b.state.background));
  } else if (!shown && view) {
    Destroy(view);
    b.view.Reset();
  }
}

// Returns a copy, so a caller's snapshot does not follow later changes. Empty means that
// CreateBanner has not made this unit, or that shutdown has cleared it.
std::optional<AdMediation::BannerState> AdMediation::Banner(const std::string& unit) const {
  auto it = _banners.find(unit);
  if (it == _banners.end()) return std::nullopt;
  return it->second.state;
}

}  // namespace vd::sdk
