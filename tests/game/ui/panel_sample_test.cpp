/*
 * Drives the sample scene the way a player would. The test finds objects by name, taps the middle
 * of a button and lets one second of game time pass before it reads which of the two panels is
 * active.
 */
#include "engine/ui/rect_transform.h"
#include "fixtures/engine_fixture.h"
#include "game/ui/panel_sample.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

vd::Vec2 CentreOf(vd::SceneObject* o) {
  vd::Vec3 c[4];
  // The midpoint is the centre because corners 0 and 2 are diagonal opposites. The cast is to a
  // reference, so a plain transform throws std::bad_cast.
  dynamic_cast<vd::RectTransform&>(o->GetTransform()).GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

vd::SceneObject* Named(fixtures::EngineFixture& f, const std::string& name) {
  for (auto* o : f.GetEngine().Objects().AllObjects()) {
    if (o->Name() == name) return o;
  }
  return nullptr;
}

// The sample's two panels open and close each other through clicks on their buttons.
TEST(PanelSample, ButtonsSwitchBetweenTheTwoPanels) {
  fixtures::EngineFixture f;
  ASSERT_NE(f.LoadScene("PanelSample"), nullptr);
  f.Runner().AdvanceGameTime(1.0);
  vd::SceneObject* home = Named(f, "PanelHome");
  vd::SceneObject* settings = Named(f, "PanelSetting");
  ASSERT_TRUE(home && settings);
  EXPECT_TRUE(home->ActiveSelf());
  EXPECT_FALSE(settings->ActiveSelf());

  f.Runner().Tap(CentreOf(Named(f, "playButton")));
  f.Runner().AdvanceGameTime(1.0);
  EXPECT_FALSE(home->ActiveSelf());
  EXPECT_TRUE(settings->ActiveSelf());

  f.Runner().Tap(CentreOf(Named(f, "closeButton")));
  f.Runner().AdvanceGameTime(1.0);
  EXPECT_TRUE(home->ActiveSelf());
  EXPECT_FALSE(settings->ActiveSelf());
}

}  // namespace
