// Posing as a player poses, with the pointer only: every handle on show can be taken where it
// is drawn (no part of the interface lies over it) and follows the finger; a drag that ends
// over the push button poses and does not push; the push button itself never takes a handle.
#include "fixtures/game_flow.h"

#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_module.h"
#include "game/fighters/character_dummy_point.h"
#include "game/fighters/player_controller.h"
#include "game/gameflow/game_play_controller.h"

#include <gtest/gtest.h>

namespace {

using fixtures::GameFlowSession;

class Posing : public ::testing::Test {
 protected:
  Posing() : data("posing"), s(data.Path()) {}

  void ToThePose() {
    s.Start();
    ASSERT_TRUE(s.FastForwardUntil([&] { return s.gameReady > 0; }));
    ASSERT_TRUE(s.RunUntil([&] { return s.IsShown("WeaponRow"); }, 400));
    ASSERT_TRUE(s.Tap("Card0"));
    s.Frames(30);
    handles = game::GamePlayController::I()->Player()->CurrentSkin()->CharacterDummyPoint();
    ASSERT_NE(handles, nullptr);
  }
  vd::Vec2 OnScreen(const game::DummyPoint& h) {
    const vd::Vec3 p = vd::Camera::Active()->WorldToScreenPoint(h.GetTransform().Position());
    return {p.x, p.y};
  }
  // Down on `from`, ten moves to `to`, held there `hold` frames; the handle's screen point
  // just before the release.
  vd::Vec2 Drag(const game::DummyPoint& h, vd::Vec2 from, vd::Vec2 to, int hold = 20) {
    vd::Input& in = s.GetEngine().GetInput();
    in.PointerDown(0, from);
    s.Frame();
    for (int i = 1; i <= 10; ++i) {
      in.PointerMove(0, from + (to - from) * (static_cast<float>(i) / 10));
      s.Frame();
    }
    s.Frames(hold);
    const vd::Vec2 held = OnScreen(h);
    in.PointerUp(0, to);
    s.Frame();
    return held;
  }

  fixtures::TempDir data;
  GameFlowSession s;
  game::CharacterDummyPoint* handles = nullptr;
};

TEST_F(Posing, EveryHandleOnShowIsFreeOfTheInterfaceAndFollowsTheFinger) {
  ToThePose();
  auto shown = handles->GetObject().GetComponentsInChildren<game::DummyPoint>(false);
  ASSERT_GE(shown.size(), 6u) << "hands, feet, head and hips at least";
  auto* ui = s.GetEngine().Module<vd::UiModule>();
  const auto& config = s.GetEngine().Config();
  for (game::DummyPoint* h : shown) {
    SCOPED_TRACE(h->GetObject().Name());
    const vd::Vec2 at = OnScreen(*h);
    ASSERT_GT(at.x, 0);
    ASSERT_LT(at.x, config.screenWidth);
    ASSERT_GT(at.y, 0);
    ASSERT_LT(at.y, config.screenHeight);
    EXPECT_FALSE(ui->IsPointOverWidget(at)) << "something of the interface covers it";
    const vd::Vec2 to = at + vd::Vec2(40, 30);
    const vd::Vec2 held = Drag(*h, at, to);
    EXPECT_LT(glm::length(held - to), 6.0f) << "held at (" << held.x << ", " << held.y << ")";
    s.Frames(20);
  }
}

TEST_F(Posing, ADragEndingOnThePushButtonDoesNotPushAndAPressOnItTakesNoHandle) {
  ToThePose();
  vd::Vec2 push;
  ASSERT_TRUE(s.CentreOf("Push", push));
  auto shown = handles->GetObject().GetComponentsInChildren<game::DummyPoint>(false);
  ASSERT_FALSE(shown.empty());
  game::DummyPoint& hand = *shown.front();
  Drag(hand, OnScreen(hand), push, 2);
  s.Frames(10);
  EXPECT_TRUE(s.IsShown("Push")) << "no push: the press began on the fighter";
  EXPECT_EQ(s.CurrentView(), "CamFocusPlayer");
  EXPECT_EQ(handles->_curDummyPoint.Get(), nullptr) << "let go at the release";
  // A handle drawn under the button would still not be taken by a press on the button.
  s.GetEngine().GetInput().PointerDown(0, push);
  s.Frame();
  EXPECT_EQ(handles->_curDummyPoint.Get(), nullptr);
  s.GetEngine().GetInput().PointerUp(0, push);
  s.Frame();
}

}  // namespace
