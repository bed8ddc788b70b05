// The touch reader's gestures, the effect pool, the game-state asset and the loading screen's
// spinner and bar.
#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "fixtures/engine_fixture.h"
#include "game/core/event_channels.h"
#include "game/gameflow/effect_manager.h"
#include "game/gameflow/game_input_controller.h"
#include "game/gameflow/loading_screen_manager.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using game::TypeInput;

// One finger's script: a list of frames, each an optional action then one frame of `dt`.
struct Step {
  // Down, Up and Cancel act at the finger's running position and Wait leaves the finger as it is,
  // so Move is the one kind that reads `at`.
  enum Kind { Down, Move, Up, Cancel, Wait } kind;
  // An offset from where the finger is, not a screen point.
  vd::Vec2 at{0};
  // Frames run after the action, so even a Down or an Up takes one: a Down followed by Wait(5)
  // holds the finger for 6 frames, a tenth of a second.
  int frames = 1;
};

struct GestureCase {
  const char* name;
  std::vector<Step> steps;
  // Compared whole with what the channel delivered, so a missing, extra or reordered event fails
  // the row.
  std::vector<TypeInput> raised;
  // When false the start channel is never raised, and the controller has to ignore the touch.
  bool active = true;
};
// Found by googletest through argument-dependent lookup, so a failing row prints its name and not
// its raw bytes.
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

class Gestures : public ::testing::TestWithParam<GestureCase> {};

// Each row gets its own engine and scene, plays its steps through the runner and collects what the
// controller raises on the input channel.
TEST_P(Gestures, OneGesturePerTouchAndAnEndForALongOne) {
  const auto& c = GetParam();
  fixtures::EngineFixture f;
  f.WriteScene("Input", R"({"objects": [{"id": "input", "components": [{"type": "GameInputController",
      "_inputEventChannel": "assets/channels/GameInput.json", "_onGameStart": "assets/channels/GameStart.json",
      "_onGameEnd": "assets/channels/GameEnd.json", "_onGameRevive": "assets/channels/GameRevive.json"}]}]})");
  ASSERT_NE(f.LoadScene("Input"), nullptr);
  std::vector<TypeInput> raised;
  auto* channel = f.GetEngine().Assets().Load<game::InputEventChannelSO>("assets/channels/GameInput.json");
  // The listener writes to a local by reference. That local is declared after the fixture and so
  // destroyed before it, which is why the listener is removed at the end of the test.
  auto id = channel->OnEventRaised.Add([&](TypeInput t) { raised.push_back(t); });
  // Raised after the scene has loaded, when the controller is there to hear it.
  if (c.active) f.GetEngine().Assets().Load<game::VoidEventChannelSO>("assets/channels/GameStart.json")->RaiseEvent();
  vd::Vec2 at{200, 300};
  for (const Step& s : c.steps) {
    switch (s.kind) {
      case Step::Down:
        f.Runner().TouchDown(at);
        break;
      case Step::Move:
        // Offsets add up: 18 moves of 5 take the finger from x 200 to x 290.
        at += s.at;
        f.Runner().TouchMove(at);
        break;
      case Step::Up:
        f.Runner().TouchUp(at);
        break;
      case Step::Cancel:
        f.GetEngine().GetInput().PointerCancel(0);
        break;
      case Step::Wait:
        break;
    }
    // One run of frames for each step lets the engine see a press, a move and a release in
    // separate frames instead of all at once.
    f.Runner().Frames(s.frames, 1.0 / 60);
  }
  // Two spare frames, so that an event raised late, wanted or not, is still caught before the
  // listener goes.
  f.Runner().Frames(2, 1.0 / 60);
  channel->OnEventRaised.Remove(id);
  EXPECT_EQ(raised, c.raised);
}

const Step kDown{Step::Down};
const Step kUp{Step::Up};
Step Wait(int frames) { return {Step::Wait, {0, 0}, frames}; }
// The whole offset is made in the first frame; with more than one, the finger then rests for the
// others.
Step Move(float x, float y, int frames = 1) { return {Step::Move, {x, y}, frames}; }

// The rows pin the limits. 20 pixels in one frame is already a flick, and a tie between the axes
// goes to the vertical: (30, 25) is Right but (30, 30) is Up. SlowDrag covers 90 pixels at 5 a
// frame and still counts as a Hold, so total distance alone makes no flick. A swipe that is then
// held ends with End and raises no Hold.
INSTANTIATE_TEST_SUITE_P(
    Rows, Gestures,
    ::testing::Values(GestureCase{"TapOfATenthOfASecond", {kDown, Wait(5), kUp}, {TypeInput::Tap}},
                      GestureCase{"StillForASecond", {kDown, Wait(60), kUp}, {TypeInput::Hold, TypeInput::End}},
                      GestureCase{"FlickRight", {kDown, Move(30, 0), kUp}, {TypeInput::Right}},
                      GestureCase{"FlickMostlyRight", {kDown, Move(30, 25), kUp}, {TypeInput::Right}},
                      GestureCase{"FlickAsMuchUpAsRight", {kDown, Move(30, 30), kUp}, {TypeInput::Up}},
                      GestureCase{"FlickLeftAtTheThreshold", {kDown, Move(-20, 0), kUp}, {TypeInput::Left}},
                      GestureCase{"FlickDown", {kDown, Move(0, -40), kUp}, {TypeInput::Down}},
                      GestureCase{"SlowDrag",
                                  {kDown,      Move(5, 0), Move(5, 0), Move(5, 0), Move(5, 0), Move(5, 0), Move(5, 0),
                                   Move(5, 0), Move(5, 0), Move(5, 0), Move(5, 0), Move(5, 0), Move(5, 0), Move(5, 0),
                                   Move(5, 0), Move(5, 0), Move(5, 0), Move(5, 0), Move(5, 0), kUp},
                                  {TypeInput::Hold, TypeInput::End}},
                      GestureCase{
                          "SwipeThenHold", {kDown, Move(40, 0), Wait(30), kUp}, {TypeInput::Right, TypeInput::End}},
                      GestureCase{"Cancelled", {kDown, Step{Step::Cancel}}, {}},
                      GestureCase{"BeforeTheGameStarts", {kDown, Wait(5), kUp}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the effect pool ---------------------------------------------------------------------

class Effects : public ::testing::Test {
 protected:
  // Builds a scene with one inactive model and one effect row whose CountInit is the argument. It
  // returns void because the ASSERT macros need that.
  void Load(int countInit) {
    f.WriteScene("Fx", R"({"objects": [
      {"id": "model", "name": "Spark", "active": false},
      {"id": "fx", "components": [{"type": "EffectManager", "m_IsNeedDestroy": true,
        "_effects": [{"Type": "Eff_Enemy_Dead", "Obj": "model", "CountInit": )" +
                           std::to_string(countInit) + "}]}]}]}");
    ASSERT_NE(f.LoadScene("Fx"), nullptr);
    // Looked up only after the load, since the scene is what brings the manager in.
    fx = game::EffectManager::I();
    ASSERT_NE(fx, nullptr);
  }
  fixtures::EngineFixture f;
  game::EffectManager* fx = nullptr;
};

// The minimum is also written back into the effect's own row, not just applied to the pool.
TEST_F(Effects, FewerThanTwoCopiesAreRaisedToTwo) {
  Load(0);
  EXPECT_EQ(fx->IdleCount(game::TypeEffect::Eff_Enemy_Dead), 2);
  EXPECT_EQ(fx->Effects()[0].CountInit, 2);
}

// Idle copies go 2, 1, 1, 3: the first play takes one, the second finds only the last and makes a
// new copy instead, then both shown copies return beside the one kept.
TEST_F(Effects, ThePoolKeepsAModelCopyAndGrowsWhenMoreShowAtOnce) {
  Load(2);
  auto* a = fx->PlayEffect(game::TypeEffect::Eff_Enemy_Dead, {1, 2, 3}, 1.0f);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_EQ(a->GetTransform().Position(), vd::Vec3(1, 2, 3));
  EXPECT_EQ(fx->IdleCount(game::TypeEffect::Eff_Enemy_Dead), 1);
  auto* b = fx->PlayEffect(game::TypeEffect::Eff_Enemy_Dead, {0, 0, 0}, 0.5f);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(b->ActiveSelf()) << "a new copy, shown at once";
  EXPECT_EQ(fx->IdleCount(game::TypeEffect::Eff_Enemy_Dead), 1) << "the model stays";
  EXPECT_EQ(fx->ShowingCount(), 2);
  // Outlasts both durations, 1.0 and 0.5 seconds; a step of 1/64 is exact in binary, so the sum
  // doesn't drift.
  f.Runner().AdvanceGameTime(1.1, 1.0 / 64);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_EQ(fx->IdleCount(game::TypeEffect::Eff_Enemy_Dead), 3);
  EXPECT_EQ(fx->ShowingCount(), 0);
}

TEST_F(Effects, HidingAllHidesAtOnceAndTheEffectsStillComeBackToThePool) {
  Load(3);
  auto* a = fx->PlayEffect(game::TypeEffect::Eff_Enemy_Dead, {0, 0, 0}, 1.0f);
  fx->HideEffectAll();
  EXPECT_FALSE(a->ActiveSelf());
  // Hidden but still counted as showing: the copy returns to the pool when its own second runs
  // out, not at the hide.
  EXPECT_EQ(fx->ShowingCount(), 1);
  f.Runner().AdvanceGameTime(1.1, 1.0 / 64);
  EXPECT_EQ(fx->ShowingCount(), 0);
  EXPECT_EQ(fx->IdleCount(game::TypeEffect::Eff_Enemy_Dead), 3);
}

// After Combat then Pause, the previous state is Combat. The reset copies it into the current one
// and leaves it in place, so both read Combat; the two are not swapped.
TEST(GameState, AResetGoesBackToTheStateBeforeTheLast) {
  fixtures::EngineFixture f;
  auto* state = f.GetEngine().Assets().Create<game::GameStateSO>("state");
  state->UpdateGameState(game::GameState::Combat);
  state->UpdateGameState(game::GameState::Pause);
  state->ResetToPreviousGameState();
  EXPECT_EQ(state->CurrentGameState(), game::GameState::Combat);
  EXPECT_EQ(state->PreviousGameState(), game::GameState::Combat);
}

// --- the loading screen ---------------------------------------------------------------------

TEST(LoadingScreen, EveryToggleRestartsTheBarAndTheSpinnerTurnsInGameTime) {
  fixtures::EngineFixture f;
  f.WriteScene("Loading", R"({"objects": [
    {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"},
      {"type": "LoadingScreenManager", "_ToggleLoadingScreen": "assets/channels/ToggleLoadingScreen.json",
       "loadingInterface": "ui", "_fillLoadingBar": "bar"}], "children": [
      {"id": "ui", "active": false, "transform": {"type": "RectTransform"}, "children": [
        {"id": "bar", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "imageType": "Filled"}]},
        {"id": "spin", "transform": {"type": "RectTransform"}, "components": [{"type": "SpinningUI", "rotateSpeed": 200}]}]}]}]})");
  ASSERT_NE(f.LoadScene("Loading"), nullptr);
  auto* toggle = f.GetEngine().Assets().Load<game::BoolEventChannelSO>("assets/channels/ToggleLoadingScreen.json");
  auto* manager = vd::FindByType<game::LoadingScreenManager>();
  toggle->RaiseEvent(true);
  EXPECT_TRUE(manager->LoadingInterface()->ActiveSelf());
  EXPECT_FLOAT_EQ(manager->FillLoadingBar()->FillAmount(), 0.0f);
  // Six seconds of game time are enough to fill the bar from 0 to 1.
  f.Runner().AdvanceGameTime(6.0, 1.0 / 64);
  EXPECT_FLOAT_EQ(manager->FillLoadingBar()->FillAmount(), 1.0f);
  // Child 1 is the spinner because the scene lists it after the bar; reordering the children there
  // breaks this lookup.
  vd::SceneObject* spin = &manager->LoadingInterface()->GetTransform().Child(1)->GetObject();
  ASSERT_NE(spin->GetComponent<game::SpinningUI>(), nullptr);
  const float turned = spin->GetTransform().LocalEulerAngles().z;
  // The scale is static, not the fixture's own, so it is put back to 1 below.
  vd::Time::SetScale(0);
  f.Runner().Frames(30, 1.0 / 64);
  EXPECT_FLOAT_EQ(spin->GetTransform().LocalEulerAngles().z, turned) << "a stopped game clock stops the spinner";
  vd::Time::SetScale(1);
  toggle->RaiseEvent(false);
  EXPECT_FALSE(manager->LoadingInterface()->ActiveSelf());
  // The bar stood full before this toggle, so a zero here can only come from the restart.
  EXPECT_FLOAT_EQ(manager->FillLoadingBar()->FillAmount(), 0.0f) << "hiding restarts the bar too";
}

}  // namespace
