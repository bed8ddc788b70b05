// The feedback of every press: the press scale (drawn only), the greyed look and sprite of a
// disabled button, and the pulse of a primary button.
#include "click_probe.h"
#include "fixtures/engine_fixture.h"

#include "engine/render/render_module.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pulse.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

using uiprobes::Clicks;

namespace {

// A 540 x 960 screen shows the canvas at half size: the 300 x 150 button in the middle covers
// screen x 195..345, y 442.5..517.5.
constexpr vd::Vec2 kCentre{270, 480};

// The label is smaller than its button, so the drawn bounds are those of the button's face. The
// onClick entry finds its target by id and its method by the registered name.
const char* kScene = R"({"objects": [
  {"id": "handler", "components": [{"type": "ClickProbe", "label": "pressed"}]},
  {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
    {"id": "button", "transform": {"type": "RectTransform", "sizeDelta": [300, 150]},
     "components": [{"type": "Image"},
                    {"type": "Button", "pressedScale": 0.92, "greyWhenDisabled": true,
                     "onClick": [{"target": "handler", "component": "ClickProbe", "method": "Clicked"}]}],
     "children": [{"id": "label", "transform": {"type": "RectTransform", "sizeDelta": [100, 50]},
                   "components": [{"type": "Image", "color": [1, 0, 0, 1]}]}]}
  ]}]})";

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  float Width() const { return x1 - x0; }
  vd::Vec2 Centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

// Bounds of everything drawn on the screen last frame.
Box Drawn(fixtures::EngineFixture& f) {
  // With nothing drawn the box stays inside out and its width is negative.
  Box b;
  for (const vd::DrawVertex& v : f.GetEngine().Module<vd::RenderModule>()->LastFrame().screen.vertices) {
    b.x0 = std::min(b.x0, v.position.x);
    b.y0 = std::min(b.y0, v.position.y);
    b.x1 = std::max(b.x1, v.position.x);
    b.y1 = std::max(b.y1, v.position.y);
  }
  return b;
}

// Returns the first object with that name, or null when there is none.
vd::SceneObject* Named(fixtures::EngineFixture& f, const std::string& name) {
  for (auto* o : f.GetEngine().Objects().AllObjects()) {
    if (o->Name() == name) return o;
  }
  return nullptr;
}

TEST(PressFeedback, APressShrinksTheDrawingNotTheTarget) {
  fixtures::EngineFixture f;
  // The log is a static shared by the whole test program, so clicks from earlier tests would spoil
  // the count.
  Clicks().clear();
  f.WriteScene("Press", kScene);
  ASSERT_NE(f.LoadScene("Press"), nullptr);
  f.Frames(2);
  // The canvas is shown at half size, so 300 units are 150 pixels.
  EXPECT_NEAR(Drawn(f).Width(), 150, 0.01f) << "at rest";

  f.Runner().TouchDown(kCentre);
  // The scale moves over several frames, so the press is held long enough to settle.
  f.Frames(12);
  Box held = Drawn(f);
  EXPECT_NEAR(held.Width(), 150 * 0.92f, 0.05f) << "held down: the button and its children draw at 0.92";
  EXPECT_NEAR(held.Centre().x, kCentre.x, 0.01f);
  EXPECT_NEAR(held.Centre().y, kCentre.y, 0.01f);

  // Released in the rim that the drawing left: the target kept its size, so it clicks.
  f.Runner().TouchMove({344, 480});
  // Held at 0.92, the drawing ends at 270 + 69 = 339 while the target still reaches 345, so x 344
  // lies between the two.
  f.Frames(1);
  f.Runner().TouchUp({344, 480});
  f.Frames(1);
  EXPECT_EQ(Clicks().size(), 1u);
  f.Frames(4);
  // Five frames after the release the width must have left 138 by more than a pixel, which a
  // button stuck at its pressed scale would fail.
  EXPECT_GT(Drawn(f).Width(), 150 * 0.92f + 1) << "springing back";
  f.Frames(20);
  EXPECT_NEAR(Drawn(f).Width(), 150, 0.01f) << "back at rest";
}

TEST(PressFeedback, ADisabledButtonDrawsItsWholeSubtreeGreyed) {
  fixtures::EngineFixture f;
  f.WriteScene("Press", kScene);
  ASSERT_NE(f.LoadScene("Press"), nullptr);
  auto* button = Named(f, "button")->GetComponent<vd::Button>();
  auto greys = [&] {
    std::vector<float> g;
    for (const vd::DrawCommand& c : f.GetEngine().Module<vd::RenderModule>()->LastFrame().screen.commands) {
      // Commands without indices draw nothing and would add values that no pixel shows.
      if (c.indexCount) g.push_back(c.style.grey);
    }
    return g;
  };
  f.Frames(1);
  // A single value means that the face and the label share one draw command, so its grey applies
  // to both.
  EXPECT_EQ(greys(), std::vector<float>{0});
  button->SetInteractable(false);
  f.Frames(1);
  EXPECT_EQ(greys(), std::vector<float>{1}) << "the face and the label";
  // The button stays disabled here, which shows that the grey look depends on the setting as well
  // as on the state.
  button->SetGreyWhenDisabled(false);
  f.Frames(1);
  EXPECT_EQ(greys(), std::vector<float>{0});
}

TEST(PressFeedback, ADisabledButtonShowsItsDisabledSpriteAndGetsItsOwnBack) {
  fixtures::EngineFixture f;
  f.WriteScene("Sprites", R"({"objects": [
    {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
      {"id": "button", "transform": {"type": "RectTransform", "sizeDelta": [300, 150]},
       "components": [{"type": "Image", "sprite": "sprites/ui/button_green.json", "imageType": "Sliced"},
                      {"type": "Button", "disabledSprite": "sprites/ui/button_grey.json"}]}]}]})");
  ASSERT_NE(f.LoadScene("Sprites"), nullptr);
  auto* image = Named(f, "button")->GetComponent<vd::Image>();
  auto* button = Named(f, "button")->GetComponent<vd::Button>();
  f.Frames(1);
  vd::Sprite* green = image->GetSprite();
  ASSERT_NE(green, nullptr);
  // Makes sure that a real sprite was loaded, so the comparisons below do not compare
  // placeholders.
  EXPECT_FALSE(green->IsPlaceholder());

  button->SetInteractable(false);
  f.Frames(1);
  // Must hold before the path is read, since the button swaps the sprite on its image during the
  // frame.
  ASSERT_NE(image->GetSprite(), green);
  EXPECT_NE(image->GetSprite()->Path().find("button_grey"), std::string::npos);
  button->SetInteractable(true);
  f.Frames(1);
  // Compares pointers: the very sprite from before has to come back, not just one that looks the
  // same.
  EXPECT_EQ(image->GetSprite(), green);

  // A sprite that code sets while the button is disabled is the one it shows once enabled.
  vd::Sprite* red = vd::Sprite::Load("sprites/ui/button_red.json");
  button->SetInteractable(false);
  f.Frames(1);
  image->SetSprite(red);
  // This frame runs while the button is still disabled, so it has to notice the new sprite and
  // must not bring green back afterwards.
  f.Frames(1);
  button->SetInteractable(true);
  f.Frames(1);
  EXPECT_EQ(image->GetSprite(), red);
}

TEST(PressFeedback, APulseSwellsAndSettlesOncePerPeriod) {
  fixtures::EngineFixture f;
  auto* o = vd::CreateUIObject("pulse");
  auto* pulse = o->AddComponent<vd::Pulse>();
  pulse->SetAmplitude(0.05f);
  pulse->SetPeriod(1.2f);
  struct Case {
    double seconds;
    float scale;
  };
  // The scale peaks at half the period with 1 + 0.05 and is half way there at a quarter: 1 + 0.025
  // at 0.3 s. At 1.8 s it is 0.6 s into the second period, so the peak returns.
  const Case cases[] = {{0, 1}, {0.3, 1.025f}, {0.6, 1.05f}, {0.9, 1.025f}, {1.2, 1}, {1.8, 1.05f}};
  // ScaleAt gets the time as an argument, so no frames are needed.
  for (const Case& c : cases) EXPECT_NEAR(pulse->ScaleAt(c.seconds), c.scale, 1e-4f) << c.seconds << " s";
  pulse->SetEnabled(false);
  EXPECT_FLOAT_EQ(pulse->VisualScale(), 1.0f) << "a disabled pulse draws at rest";
}

}  // namespace
