// A drawing session repeats frame for frame whatever goes on around it: the pointer and the
// focus that the display hands its window whenever another window opens or closes over it (the
// drawing tests' own, side by side under ctest on one display), and an analytics thread that
// lags behind the frames (a heavily loaded machine). Two sessions play the same start of the
// game, the second disturbed so on every frame; each frame must leave the same state.
#include "fixtures/drawing_window.h"
#include "fixtures/game_flow.h"

#include "sdk/analytics/analytics.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using fixtures::GameFlowSession;

// One frame's state: its first line in full, for the message, and a hash of the rest.
struct FrameState {
  std::string head;
  size_t rest = 0;
  bool operator==(const FrameState&) const = default;
  friend void PrintTo(const FrameState& f, std::ostream* os) { *os << f.head; }
};

FrameState StateOf(const GameFlowSession& s) {
  const std::string all = s.StateDigest();
  const size_t eol = all.find('\n');
  return {all.substr(0, eol), std::hash<std::string>()(eol == std::string::npos ? std::string() : all.substr(eol))};
}

void PushWindowEvent(vd::AppWindow& window, SDL_WindowEventID what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window.Handle());
  e.window.event = static_cast<Uint8>(what);
  SDL_PushEvent(&e);
}

// What the display sends when a window over this one closes (the pointer comes in where it
// stands, the focus follows it) and when the next one opens (both leave again).
void DisplayChurn(vd::AppWindow& window, unsigned long long frame) {
  const bool comingIn = frame % 2 == 0;
  PushWindowEvent(window, comingIn ? SDL_WINDOWEVENT_ENTER : SDL_WINDOWEVENT_LEAVE);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(window.Handle());
  motion.motion.x = window.Width() / 2;
  motion.motion.y = window.Height() / 2;
  SDL_PushEvent(&motion);
  PushWindowEvent(window, comingIn ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

class RepeatableSession : public ::testing::Test {
 protected:
  void SetUp() override {
    window = fixtures::OpenDrawingWindow(vd::WindowOptions{}, whyNot);
    if (!window) GTEST_SKIP() << whyNot;
  }

  // From the start through the settings and the first wave's offer to the clash, with a remote
  // setting whose arrival shows in the state (the rating's reward).
  std::vector<FrameState> Play(bool disturbed) {
    fixtures::TempDir data("repeat");
    fixtures::SeedProgress(data.Path(), [](game::SaveData& d) {
      d.Level = 1;
      d.Coin = 300;
    });
    fixtures::SeedDailyRewardClaimedToday(data.Path());
    data.Write(vd::sdk::Analytics::kSettingsOverride, R"({"RateUSOffset": 1})");
    std::vector<FrameState> frames;
    GameFlowSession s(data.Path(), 7, window.get());
    vd::sdk::SdkTask<vd::sdk::DependencyStatus> stall;
    int stalls = 0;
    s.beforeFrame = [&] {
      frames.push_back(StateOf(s));
      if (!disturbed) return;
      DisplayChurn(*window, s.GetEngine().Clock().Frame());
      // The SDK's thread falls behind: each of the first frames queues work on it that takes
      // longer than a frame.
      vd::sdk::Analytics* sdk = vd::sdk::Analytics::Current();
      if (!sdk) return;
      if (!stall.IsValid()) {
        stall = sdk->CheckAndFixDependencies();
      } else if (stall.IsDone() && stalls < 40) {
        ++stalls;
        stall.ThenInBackground([](const auto&) { std::this_thread::sleep_for(std::chrono::milliseconds(15)); });
      }
    };
    s.Start();
    EXPECT_TRUE(s.FastForwardUntil([&] { return s.gameReady > 0; }));
    s.Frames(20);
    EXPECT_TRUE(s.Tap("Settings"));
    s.Frames(30);
    EXPECT_TRUE(s.Tap("PanelSetting/Close"));
    s.Frames(20);
    EXPECT_TRUE(s.Tap("Play"));
    EXPECT_TRUE(s.FastForwardUntil([&] { return s.IsShown("WeaponRow"); }, 0.05));
    s.Frames(2);
    EXPECT_TRUE(s.Tap("Card0"));
    EXPECT_TRUE(s.Tap("Push"));
    EXPECT_TRUE(s.FastForwardUntil([&] { return s.fights > 0; }, 0.05));
    s.Frames(10);
    frames.push_back(StateOf(s));
    if (disturbed) {
      EXPECT_EQ(stalls, 40) << "the SDK's thread was held up";
    }
    s.beforeFrame = nullptr;
    return frames;
  }

  std::string whyNot;
  std::unique_ptr<vd::AppWindow> window;
};

TEST_F(RepeatableSession, ADrawingSessionIgnoresTheDisplayAndWaitsForTheSdkThread) {
  const std::vector<FrameState> calm = Play(false);
  const std::vector<FrameState> disturbed = Play(true);
  ASSERT_FALSE(calm.empty());
  EXPECT_NE(calm.back().head.find("rate 1"), std::string::npos) << "the remote setting arrived: " << calm.back().head;
  ASSERT_EQ(calm.size(), disturbed.size());
  for (size_t i = 0; i < calm.size(); ++i) {
    ASSERT_EQ(calm[i], disturbed[i]);
  }
}

}  // namespace
