/*
 * Checks event channel assets, the static event hub and the static flags inside short-lived
 * engines. In the fixture-based test a raise travels from the channel asset through a listener
 * component in the scene to a Sink method, which appends to one static vector. The other tests
 * subscribe lambdas or member functions directly and compare what they collected. The vector, the
 * EventManager events and the Static flags are static and outlive an engine, so the tests clear,
 * unsubscribe or reset them.
 */
#include "engine/asset/asset_store.h"
#include "engine/object/type_builder.h"
#include "engine/core/log.h"
#include "fixtures/engine_fixture.h"
#include "game/core/event_channels.h"
#include "game/core/event_listeners.h"
#include "game/core/event_manager.h"
#include "game/core/static.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

// Receives what listeners forward.
class Sink : public vd::Component {
  VD_TYPE(Sink, vd::Component)
 public:
  // Static, so a test reads the results without looking up the component. It is not tied to an
  // engine's lifetime, which is why SetUp has to clear it.
  static inline std::vector<int> got;
  void Take(int v) { got.push_back(v); }
  // Records -1 so that a raise without a value can be told from the integers that Take stores in
  // the same vector.
  void Ping() { got.push_back(-1); }
  // The scene JSON refers to the methods by these strings, so a renamed entry must be renamed
  // there too.
  static void Describe(vd::TypeBuilder<Sink>& t) {
    t.Method("Take", &Sink::Take);
    t.Method("Ping", &Sink::Ping);
  }
};
VD_REGISTER(Sink)

class Channels : public ::testing::Test {
 protected:
  // Only writes files and loads no scene, which lets a test raise a channel before its listener
  // exists.
  void SetUp() override {
    Sink::got.clear();
    f.WriteContent("assets/int.json", R"({"type": "IntEventChannelSO", "description": "test"})");
    f.WriteContent("assets/void.json", R"({"type": "VoidEventChannelSO"})");
    f.WriteScene("L", R"({"objects": [
      {"id": "sink", "components": [{"type": "Sink"}]},
      {"id": "li", "components": [{"type": "IntEventListener", "_channel": "assets/int.json",
        "OnEventRaised": [{"target": "sink", "component": "Sink", "method": "Take"}]}]},
      {"id": "lv", "components": [{"type": "VoidEventListener", "_channel": "assets/void.json",
        "OnEventRaised": [{"target": "sink", "component": "Sink", "method": "Ping"}]}]}
    ]})");
  }
  fixtures::EngineFixture f;
};

// Expected trace: the first 5 is lost, the 5 after the load arrives once, 6 falls while the
// listener's object is inactive, 7 arrives after it is active again, and the void raise adds -1.
TEST_F(Channels, ListenersForwardRaisesOncePerRaiseAcrossDisableAndEnable) {
  auto* ch = f.GetEngine().Assets().Load<IntEventChannelSO>("assets/int.json");
  ASSERT_NE(ch, nullptr);
  ch->RaiseEvent(5);  // nobody listens yet
  EXPECT_TRUE(Sink::got.empty());
  ASSERT_NE(f.LoadScene("L"), nullptr);
  ch->RaiseEvent(5);
  auto* listener = vd::FindByType<IntEventListener>();
  listener->GetObject().SetActive(false);
  ch->RaiseEvent(6);
  listener->GetObject().SetActive(true);
  ch->RaiseEvent(7);
  f.GetEngine().Assets().Load<VoidEventChannelSO>("assets/void.json")->RaiseEvent();
  EXPECT_EQ(Sink::got, (std::vector<int>{5, 7, -1}));
}

TEST(ChannelRules, FadeLoadAndUnsubscribe) {
  fixtures::EngineFixture f;
  FadeChannelSO* fade = f.GetEngine().Assets().Create<FadeChannelSO>("fade");
  std::vector<std::tuple<bool, float, vd::Color>> got;
  fade->OnEventRaised.Add([&](bool in, float d, vd::Color c) { got.emplace_back(in, d, c); });
  // An all-zero colour given to FadeIn arrives as opaque black, alpha 1. With alpha 0.5 the colour
  // passes unchanged, and FadeOut passes even the all-zero colour as it is.
  fade->FadeIn(0.5f, {0, 0, 0, 0});
  fade->FadeIn(0.5f, {0, 0, 0, 0.5f});
  fade->FadeOut(0.5f, {0, 0, 0, 0});
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], std::make_tuple(true, 0.5f, vd::Color(0, 0, 0, 1)));
  EXPECT_EQ(got[1], std::make_tuple(true, 0.5f, vd::Color(0, 0, 0, 0.5f)));
  EXPECT_EQ(got[2], std::make_tuple(false, 0.5f, vd::Color(0, 0, 0, 0)));

  vd::LogCapture logs;
  auto* load = f.GetEngine().Assets().Create<LoadEventChannelSO>("load");
  load->RaiseEvent(nullptr, true);
  load->RaiseEvent(nullptr, false);
  // Each of the two raises warns, whatever the value of its flag.
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "A Scene loading was requested, but nobody picked it up."), 2);

  auto* b = f.GetEngine().Assets().Create<BoolEventChannelSO>("bool");
  int calls = 0;
  b->OnEventRaised.Add([&](bool) { ++calls; });
  b->OnEventRaised.Add([&](bool) { ++calls; });
  b->UnsubscribeAll();
  b->RaiseEvent(true);
  EXPECT_EQ(calls, 0);
  // A channel that nobody listens to does nothing and, unlike the load channels, says nothing.
  auto* input = f.GetEngine().Assets().Create<InputEventChannelSO>("input");
  // The capture still holds the two load warnings, which would spoil the zero count below.
  logs.Clear();
  input->RaiseEvent(TypeInput::Tap);
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning) + logs.Count(vd::LogLevel::Error), 0);
  std::vector<TypeInput> heard;
  input->OnEventRaised.Add([&](TypeInput t) { heard.push_back(t); });
  input->RaiseEvent(TypeInput::Hold);
  EXPECT_EQ(heard, std::vector<TypeInput>{TypeInput::Hold}) << "the earlier raise was not kept for later";
}

// Handlers run in subscription order over a snapshot; removing one removes only it.
TEST(EventHub, RaisesInOrderAndRemovesOnlyTheGivenHandler) {
  struct Listener {
    // Both listeners append to one log, so the entries show the order of calls across them as well
    // as their number.
    std::vector<std::string>* log;
    std::string name;
    void OnShop(bool open) { log->push_back(name + (open ? "+" : "-")); }
  };
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  // Before any coin counter exists the raise does nothing, and it is not kept for later.
  int coinCalls = 0;
  {
    vd::LogCapture logs;
    // The event is static, so a handler left behind by another test would fail this check. For the
    // same reason the id is kept and removed below.
    ASSERT_FALSE(EventManager::OnChangeCoin.HasHandlers());
    EventManager::ChangeCoin();
    EXPECT_EQ(logs.Lines().size(), 0u);
    auto id = EventManager::OnChangeCoin.Add([&] { ++coinCalls; });
    EXPECT_EQ(coinCalls, 0);
    EventManager::ChangeCoin();
    EXPECT_EQ(coinCalls, 1);
    EventManager::OnChangeCoin.Remove(id);
  }
  EventManager::OnOpenCloseShop.Add(&a, &Listener::OnShop);
  EventManager::OnOpenCloseShop.Add(&b, &Listener::OnShop);
  EventManager::OnOpenCloseShop.Invoke(true);
  // A handler is identified by object and method together: b subscribed the same method and must
  // still hear the second raise, giving "b-" without "a-".
  EventManager::OnOpenCloseShop.Remove(&a, &Listener::OnShop);
  EventManager::OnOpenCloseShop.Invoke(false);
  // The hub outlives this function while a and b are locals, so a handler left here would point at
  // a dead object.
  EventManager::OnOpenCloseShop.Remove(&b, &Listener::OnShop);
  EXPECT_EQ(log, (std::vector<std::string>{"a+", "b+", "b-"}));
  EXPECT_FALSE(EventManager::OnOpenCloseShop.HasHandlers());
}

TEST(StaticFlags, StartFromTheirInitialValuesAndKeepThemAcrossReloads) {
  Static::ResetForNewRun();
  EXPECT_EQ(Static::TypeBonus, 1);
  EXPECT_EQ(Static::TypeWeaponBonus, TypeWeapon::Sword);
  EXPECT_FALSE(Static::IsPlayAgain || Static::IsCanEnterGameDirect || Static::IsColdStartUp ||
               Static::IsCheckDailyReward);
  // Differs from the initial 1, so a reset caused by loading, unloading or the end of the engine
  // would show.
  Static::TypeBonus = 3;
  {
    fixtures::EngineFixture f;
    f.WriteScene("X", R"({"objects": [{"id": "x"}]})");
    f.LoadScene("X");
    f.GetEngine().Scenes().UnloadAsync("X");
    f.Frames(1);
  }
  EXPECT_EQ(Static::TypeBonus, 3);
  // Puts the 3 back to its initial value before other tests in the process read it.
  Static::ResetForNewRun();
}

}  // namespace
