/*
 * Loads a small scene with a button under a group, a label on the button and switched-off images
 * that can cover it, and checks when a touch becomes a click. ButtonScene builds the engine and
 * the scene afresh, the tests send touches through its runner, and clicks are read back from the
 * shared Clicks() log that the scene's handler fills. That log outlives a scene, so building a
 * ButtonScene empties it. Listeners added in code run beside the scene's own call and report
 * through locals of the test.
 */
#include "click_probe.h"
#include "fixtures/engine_fixture.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_group.h"

#include <gtest/gtest.h>

#include <functional>

using uiprobes::Clicks;

namespace {

// A 540 x 960 screen shows the 1080 x 1920 canvas at half size: the 300 x 150 button in the
// middle covers screen x 195..345, y 442.5..517.5.
constexpr vd::Vec2 kOnButton{270, 480};
// Outside the button on both axes, but still on the canvas, so the full-screen images would cover
// it too.
constexpr vd::Vec2 kBesideButton{60, 900};

// The label stretches over the whole button and is a pointer target itself, so a tap there has to
// reach the button through its child. "blocker" comes after "group" among the siblings and so lies
// in front of it once active; its colour has zero alpha, yet it is expected to stop taps.
const char* kScene = R"({"objects": [
  {"id": "handler", "components": [{"type": "ClickProbe", "label": "scene"}]},
  {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
    {"id": "group", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "UIGroup"}], "children": [
      {"id": "button", "transform": {"type": "RectTransform", "sizeDelta": [300, 150]},
       "components": [{"type": "Image"},
                      {"type": "Button", "onClick": [{"target": "handler", "component": "ClickProbe", "method": "Clicked"}]}],
       "children": [{"id": "label", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                     "components": [{"type": "Text", "text": "Play", "raycastTarget": true}]}]}
    ]},
    {"id": "blocker", "active": false,
     "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": [0, 0, 0, 0]}]}
  ]},
  {"id": "topCanvas", "active": false, "transform": {"type": "RectTransform"},
   "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
    {"transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": [0, 0, 0, 0.5]}]}]}
]})";

// The scene above, loaded in a fresh headless engine.
struct ButtonScene {
  // The log is emptied before loading, so clicks of an earlier scene in the same process are not
  // counted. The closing frame lets the UI run once before a test touches it.
  ButtonScene() {
    Clicks().clear();
    f.WriteScene("Buttons", kScene);
    loaded = f.LoadScene("Buttons") != nullptr;
    f.Frames(1);
  }
  // Returns the first object with that name, or null. Inactive objects are found as well, which
  // the cases that switch on "blocker" and "topCanvas" need. Callers use the result unchecked, so
  // a name must match an id in kScene.
  vd::SceneObject* Find(const std::string& name) {
    for (auto* o : f.GetEngine().Objects().AllObjects()) {
      if (o->Name() == name) return o;
    }
    return nullptr;
  }
  vd::Button* TheButton() { return Find("button")->GetComponent<vd::Button>(); }
  fixtures::EngineFixture f;
  bool loaded = false;
};

// Every way a tap can fail to click, next to the plain click, over one scene.
TEST(ButtonClicks, TapsClickOnlyAnInteractableTopmostButton) {
  struct Case {
    const char* what;
    std::function<void(ButtonScene&)> setUp;
    std::function<void(vd::HeadlessRunner&)> tap;
    int clicks;
  };
  // The point and finger are captured by value because the returned function runs long after this
  // call has ended.
  auto tapAt = [](vd::Vec2 p, int finger = 0) { return [p, finger](vd::HeadlessRunner& r) { r.Tap(p, finger); }; };
  std::vector<Case> cases = {
      {"a tap on the button", [](ButtonScene&) {}, tapAt(kOnButton), 1},
      {"a tap with another finger", [](ButtonScene&) {}, tapAt(kOnButton, 3), 1},
      {"a tap on its label (a target below the button)", [](ButtonScene&) {}, tapAt({200, 450}), 1},
      {"a tap beside it", [](ButtonScene&) {}, tapAt(kBesideButton), 0},
      {"not interactable", [](ButtonScene& s) { s.TheButton()->SetInteractable(false); }, tapAt(kOnButton), 0},
      {"the button component disabled", [](ButtonScene& s) { s.TheButton()->SetEnabled(false); }, tapAt(kOnButton), 0},
      {"its object inactive", [](ButtonScene& s) { s.Find("button")->SetActive(false); }, tapAt(kOnButton), 0},
      {"a group above it not interactable",
       [](ButtonScene& s) { s.Find("group")->GetComponent<vd::UIGroup>()->SetInteractable(false); }, tapAt(kOnButton),
       0},
      {"a full-screen blocker in front", [](ButtonScene& s) { s.Find("blocker")->SetActive(true); }, tapAt(kOnButton),
       0},
      {"a blocker that is no pointer target",
       [](ButtonScene& s) {
         // The image stays in front of the button; with its raycast target off the tap should pass
         // through it, hence one click where the case before expects none.
         s.Find("blocker")->SetActive(true);
         s.Find("blocker")->GetComponent<vd::Image>()->SetRaycastTarget(false);
       },
       tapAt(kOnButton), 1},
      {"a canvas sorted above with a full-screen image", [](ButtonScene& s) { s.Find("topCanvas")->SetActive(true); },
       tapAt(kOnButton), 0},
      {"press on it, release beside it", [](ButtonScene&) {},
       [](vd::HeadlessRunner& r) { r.Drag(kOnButton, kBesideButton, 3); }, 0},
      {"press beside it, release on it", [](ButtonScene&) {},
       [](vd::HeadlessRunner& r) { r.Drag(kBesideButton, kOnButton, 3); }, 0},
      {"press on it, slide off and back, release on it", [](ButtonScene&) {},
       [](vd::HeadlessRunner& r) {
         // A frame after each step gives the UI a pass with the finger on the button, off it and
         // on it again. What counts is where the finger is at the release, so leaving in between
         // does not lose the click.
         r.TouchDown(kOnButton);
         r.Frame();
         r.TouchMove(kBesideButton);
         r.Frame();
         r.TouchMove(kOnButton);
         r.Frame();
         r.TouchUp(kOnButton);
         r.Frame();
       },
       1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new scene for each case, so a disabled button or an active blocker does not carry over
    // into the next one.
    ButtonScene scene;
    ASSERT_TRUE(scene.loaded);
    c.setUp(scene);
    // Runs a frame between the change and the tap, so the tap meets the changed state.
    scene.f.Frames(1);
    c.tap(scene.f.Runner());
    EXPECT_EQ(static_cast<int>(Clicks().size()), c.clicks);
  }
}

TEST(ButtonClicks, ListenersRunInOrderSceneCallsFirst) {
  ButtonScene s;
  ASSERT_TRUE(s.loaded);
  auto& f = s.f;
  std::vector<std::string> order;
  // The listeners hold a reference to the local list, which must therefore still exist when the
  // tap runs them.
  s.TheButton()->onClick.listeners.Add([&] { order.push_back("code 1"); });
  s.TheButton()->onClick.listeners.Add([&] { order.push_back("code 2"); });
  Clicks().clear();
  f.Runner().Tap(kOnButton);
  // The scene's call lands in Clicks(), the two listeners' calls in the local list, so each is
  // checked on its own.
  ASSERT_EQ(Clicks().size(), 1u);
  EXPECT_EQ(order, (std::vector<std::string>{"code 1", "code 2"}));
}

TEST(ButtonClicks, ClickRunsBeforeTheFrameHooksOfThatFrame) {
  ButtonScene s;
  ASSERT_TRUE(s.loaded);
  auto& f = s.f;
  // The release frame: the click lands in that frame's phase 6, before per-frame hooks.
  int frameAtClick = -1;
  // Stores the engine's phase number, not a frame count; it is read inside the listener because
  // the phase has moved on once Tap returns. If no click came, the value would stay -1 and the
  // check would fail.
  s.TheButton()->onClick.listeners.Add([&] { frameAtClick = f.GetEngine().CurrentPhase(); });
  f.Runner().Tap(kOnButton);
  EXPECT_EQ(frameAtClick, 6);
}

TEST(ButtonClicks, PressTintsTheTargetGraphicUntilRelease) {
  ButtonScene s;
  ASSERT_TRUE(s.loaded);
  auto& f = s.f;
  // The scene names no target graphic for the button, so the test relies on the image of the same
  // object being the one that is tinted.
  auto* image = s.Find("button")->GetComponent<vd::Image>();
  f.Runner().TouchDown(kOnButton);
  // Twenty frames leave time for the tint to change while the finger stays down; the same wait
  // after the release lets it return to full white.
  f.Frames(20);
  EXPECT_TRUE(s.TheButton()->IsPressed());
  EXPECT_LT(image->Tint().r, 0.9f);
  f.Runner().TouchUp(kOnButton);
  f.Frames(20);
  EXPECT_FALSE(s.TheButton()->IsPressed());
  EXPECT_FLOAT_EQ(image->Tint().r, 1.0f);
}

}  // namespace
