// AdMediation: the local stand-in of the advertising mediation SDK. It behaves like the real
// kind: it starts asynchronously, loads take time and fill, find no fill or fail, shows deliver
// their events later on the main thread (never inside the call), every impression pays a
// revenue event, and a banner can be created, shown and hidden. No network is used.
//
// While a full-screen advertisement plays, a placeholder of our own look covers the screen and
// blocks input (AdPlaceholder), and the game gets the focus and pause events a real one gives
// it. Headless, nobody taps: the advertisement closes itself when its countdown ends.
//
// Outcomes follow the mode (fill, nofill, fail, slow; `--ads` on the command line) unless a
// unit's script says otherwise, call by call. Every call and every event is recorded.
//
// Sections: types, scripting, the SDK's operations, events, state for the placeholder, records.
#pragma once

#include "engine/core/module.h"
#include "engine/core/math.h"
#include "engine/core/multicast.h"
#include "engine/object/handle.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vd {
struct EngineContext;
class SceneObject;
}  // namespace vd

namespace vd::sdk {

// --- types ---------------------------------------------------------------------------------
enum class AdFormat { Interstitial, Rewarded, Banner, MediumRectangle, AppOpen };
// The format as impression data names it ("INTER", "REWARDED", "BANNER", "MREC", "APPOPEN").
const char* AdFormatLabel(AdFormat format);

struct AdInfo {
  std::string unitId;
  AdFormat format = AdFormat::Interstitial;
  std::string formatLabel;
  std::string networkName;
  double revenue = 0;  // US dollars
};

enum class AdErrorCode { None, NoFill, NetworkError, InvalidUnit, NotReady, FullScreenBusy, DisplayFailed };
struct AdError {
  AdErrorCode code = AdErrorCode::None;
  std::string message;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

// The outcome of every unit unless scripted: fill (everything works), nofill (no load ever
// fills), fail (loads fill, every show fails to display), slow (a slow start and slow loads).
enum class AdsMode { Fill, NoFill, Fail, Slow };
bool ParseAdsMode(std::string_view text, AdsMode& out);
const char* AdsModeName(AdsMode mode);

// --- scripting -----------------------------------------------------------------------------
enum class LoadOutcome { Fill, NoFill, NetworkError };
struct LoadStep {
  LoadOutcome outcome = LoadOutcome::Fill;
  double latency = -1;  // seconds of real time; below 0: the mode's
};

enum class ShowOutcome { WatchToEnd, CloseEarly, DisplayFail };
struct ShowStep {
  ShowOutcome outcome = ShowOutcome::WatchToEnd;
  double closeAfter = 1;           // CloseEarly: seconds into the advertisement
  bool rewardAfterHidden = false;  // a rewarded one reports its reward after the close
};

// Per unit, consumed call by call; an empty queue falls back to the mode.
struct UnitScript {
  std::deque<LoadStep> loads;
  std::deque<ShowStep> shows;
};

struct AdTiming {
  double initSeconds = 0.4;
  double loadMinSeconds = 0.5, loadMaxSeconds = 1.5;
  double interstitialSeconds = 5, rewardedSeconds = 15, appOpenSeconds = 4;
  double bannerRefreshSeconds = 30;
};

// --- events --------------------------------------------------------------------------------
struct AdEvents {
  Multicast<const std::string&, const AdInfo&> Loaded;
  Multicast<const std::string&, const AdError&> LoadFailed;
  Multicast<const std::string&, const AdInfo&> Displayed;
  Multicast<const std::string&, const AdInfo&> Clicked;
  Multicast<const std::string&, const AdInfo&> Hidden;
  Multicast<const std::string&, const AdError&, const AdInfo&> DisplayFailed;
  Multicast<const std::string&, const AdInfo&> RevenuePaid;
  Multicast<const std::string&, const AdReward&, const AdInfo&> RewardReceived;
};

struct AdRecord {
  double time = 0;  // real seconds
  bool isEvent = false;
  std::string name;
  AdFormat format = AdFormat::Interstitial;
  std::string unit;
  std::string detail;
};

class AdMediation : public EngineModule {
 public:
  static constexpr int kRank = 300;

  explicit AdMediation(EngineContext& context);
  ~AdMediation() override;
  // The stand-in of the current engine, or null.
  static AdMediation* Current();

  // The mode new instances start with (the command line sets it before the engine starts).
  static void SetDefaultMode(AdsMode mode);
  static AdsMode DefaultMode();
  void SetMode(AdsMode mode);
  AdsMode Mode() const { return _mode; }
  AdTiming& Timing() { return _timing; }
  UnitScript& Script(std::string_view unit);

  // Switches: the focus and pause events around a full-screen advertisement; a hidden event
  // after a display failure; closing by itself when the countdown ends (on when headless);
  // the placeholder's look (on by default; it draws nothing headless).
  bool raiseAppEvents = true;
  bool hiddenAfterDisplayFailure = false;
  bool autoClose = false;
  bool showPlaceholder = true;

  // --- the SDK's operations ------------------------------------------------------------
  void SetSdkKey(std::string_view key);
  void Initialize();
  bool IsInitialized() const { return _initialized; }
  Multicast<> OnInitialized;

  void Load(AdFormat format, const std::string& unit);
  bool IsReady(AdFormat format, const std::string& unit);
  void Show(AdFormat format, const std::string& unit);

  void CreateBanner(const std::string& unit, BannerPosition position);
  void SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value);
  void SetBannerBackgroundColor(const std::string& unit, Color color);
  void SetBannerWidth(const std::string& unit, float pixels);
  void ShowBanner(const std::string& unit);
  void HideBanner(const std::string& unit);

  AdEvents& Events(AdFormat format) { return _events[static_cast<int>(format)]; }

  // --- the person in front of the advertisement ------------------------------------------
  // Closes the advertisement that plays: watched when its countdown has ended, else early.
  void CloseShowingAd();
  void ClickShowingAd();

  // --- state, for the placeholder and the game -------------------------------------------
  // True from the moment a full-screen advertisement shows until its hidden event, the focus
  // and pause events it raises included.
  bool IsShowingFullScreen() const { return _session.has_value(); }
  struct Playing {
    AdFormat format;
    std::string unit;
    double duration;
    double elapsed;
    bool countdownDone;
  };
  std::optional<Playing> NowPlaying() const;
  struct BannerState {
    bool created = false, loaded = false, visible = false;
    BannerPosition position = BannerPosition::BottomCenter;
    std::map<std::string, std::string> extras;
    Color background{0, 0, 0, 0};
    float width = 0;
  };
  std::optional<BannerState> Banner(const std::string& unit) const;

  // --- records ---------------------------------------------------------------------------
  const std::vector<AdRecord>& Records() const { return _records; }
  int CountCalls(std::string_view name, std::string_view unit = {}) const;
  int CountEvents(std::string_view name, std::string_view unit = {}) const;
  void ClearRecords() { _records.clear(); }

  void OnShutdown() override;

 private:
  enum class UnitState { Idle, Loading, Ready, Showing };
  struct Unit {
    AdFormat format = AdFormat::Interstitial;
    UnitState state = UnitState::Idle;
    uint64_t generation = 0;
    AdInfo ad;
  };
  struct Session {
    uint64_t id = 0;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    AdInfo ad;
    ShowStep step;
    double duration = 0;
    double start = -1;  // real time it began displaying; -1 until then
    bool countdownDone = false;
    bool closing = false;
    Ref<SceneObject> view;
  };
  struct BannerSlot {
    BannerState state;
    uint64_t generation = 0;
    Ref<SceneObject> view;
  };

  double Now() const;
  void Call(std::string_view name, AdFormat format, const std::string& unit, std::string detail = {});
  void Event(std::string_view name, AdFormat format, const std::string& unit, std::string detail = {});
  LoadStep NextLoad(const std::string& unit);
  ShowStep NextShow(const std::string& unit);
  double LoadLatency(const LoadStep& step);
  AdInfo MakeAd(AdFormat format, const std::string& unit);
  AdError LoadError(LoadOutcome outcome) const;
  void FailDisplay(AdFormat format, const std::string& unit, AdError error);
  void BeginSession(uint64_t id);
  void CountdownEnded(uint64_t id);
  void FinishSession(uint64_t id, bool watched);
  void RaiseAppEvents(bool showing);
  void LoadBanner(const std::string& unit);
  void RefreshBanner(const std::string& unit, uint64_t generation);
  void BannerImpression(const std::string& unit);
  void UpdateBannerView(const std::string& unit);

  EngineContext& _context;
  AdsMode _mode = AdsMode::Fill;
  AdTiming _timing;
  std::map<std::string, UnitScript, std::less<>> _scripts;
  std::map<std::string, Unit> _units;
  std::map<std::string, BannerSlot> _banners;
  AdEvents _events[5];
  std::optional<Session> _session;
  uint64_t _nextSession = 0;
  bool _initializing = false;
  bool _initialized = false;
  std::string _sdkKey;
  std::mt19937 _random{0x5eedu};
  std::vector<AdRecord> _records;
};

}  // namespace vd::sdk
