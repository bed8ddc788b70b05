/*
 * Checks which pointers count as being over a widget, for a hovering mouse, for fingers and for an
 * inactive panel. Touches are fed to the fixture's runner in screen pixels with y pointing up, and
 * a frame runs after each one before the question is asked. The panel covers y 0 to 480, and the
 * decoration above it is no pointer target.
 */
#include "fixtures/engine_fixture.h"

#include "engine/ui/image.h"
#include "engine/ui/ui_module.h"

#include <gtest/gtest.h>

namespace {

// A 1080 x 1920 canvas on the 540 x 960 screen: the panel covers the lower half of the screen.
const char* kScene = R"({"objects": [
  {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
    {"id": "panel", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]},
     "components": [{"type": "Image"}]},
    {"id": "decoration", "transform": {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "raycastTarget": false}]}
  ]}]})";

TEST(PointerOverWidget, ByFingerAndByMouse) {
  fixtures::EngineFixture f;
  f.WriteScene("Over", kScene);
  ASSERT_NE(f.LoadScene("Over"), nullptr);
  auto& r = f.Runner();

  // The mouse hovering (no button down) counts for -1 and 0.
  r.TouchMove({100, 800}, 0);
  r.Frame();
  EXPECT_FALSE(vd::IsPointerOverWidget(-1));
  r.TouchMove({100, 100}, 0);
  r.Frame();
  EXPECT_TRUE(vd::IsPointerOverWidget(-1));

  r.TouchDown({100, 100}, 2);
  r.Frame();
  EXPECT_TRUE(vd::IsPointerOverWidget(2)) << "finger 2 is on the panel";
  EXPECT_FALSE(vd::IsPointerOverWidget(5)) << "finger 5 is not down";
  r.TouchMove({100, 800}, 2);
  r.Frame();
  EXPECT_FALSE(vd::IsPointerOverWidget(2)) << "over an image that is no pointer target";
  // Lifts finger 2 so that the next checks start with no finger down.
  r.TouchUp({100, 800}, 2);
  r.Frame();

  r.TouchDown({270, 200}, 0);
  r.Frame();
  EXPECT_TRUE(vd::IsPointerOverWidget(0));
  EXPECT_TRUE(vd::IsPointerOverWidget(-1)) << "-1 asks about the mouse, which is finger 0";
  r.TouchUp({270, 200}, 0);
  r.Frame();

  // An inactive panel is not under the pointer.
  for (auto* o : f.GetEngine().Objects().AllObjects()) {
    if (o->Name() == "panel") o->SetActive(false);
  }
  // The same point was over the panel a moment ago, so the different answer comes from its being
  // inactive.
  r.TouchDown({270, 200}, 1);
  r.Frame();
  EXPECT_FALSE(vd::IsPointerOverWidget(1));
}

}  // namespace
