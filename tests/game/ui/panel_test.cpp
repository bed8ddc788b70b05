/*
 * Loads a small JSON scene into a fresh engine for each test and checks how panels open, close and
 * call back through the UIManager. SetUp writes and loads the scene, counts the duplicate warning
 * raised meanwhile and keeps the manager that the tests drive. Results come from advancing frames
 * or game time and then reading active flags, transforms, colours and callback counters.
 */
#include "engine/core/log.h"
#include "engine/object/type_builder.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "fixtures/engine_fixture.h"
#include "game/ui/ui_manager.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class PanelA : public PanelBase {
  VD_TYPE(PanelA, PanelBase)
};
VD_REGISTER(PanelA)
class PanelB : public PanelBase {
  VD_TYPE(PanelB, PanelBase)
};
VD_REGISTER(PanelB)
class PanelNowhere : public PanelBase {
  // No object of the scene carries this class, so the manager has no instance to return for it.
  VD_TYPE(PanelNowhere, PanelBase)
};
VD_REGISTER(PanelNowhere)

// A canvas with a manager; panel A has three moving elements, panel B none and starts hidden.
const char* kScene = R"({"objects": [
  {"id": "canvas", "transform": {"type": "RectTransform", "sizeDelta": [1080, 1920]},
   "components": [{"type": "Canvas"}, {"type": "UIManager"}],
   "children": [
     {"id": "a", "transform": {"type": "RectTransform"}, "components": [{"type": "PanelA", "m_elementAnims": ["e1", "e2", "e3"]}],
      "children": [
        {"id": "e1", "transform": {"type": "RectTransform"}, "components": [{"type": "UIMove", "_durationShow": 0.5, "_hidePos": [0, -500, 0]}]},
        {"id": "e2", "transform": {"type": "RectTransform"}, "components": [{"type": "UIScale", "_durationShow": 0.3}]},
        {"id": "e3", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"},
          {"type": "UIFade", "_durationShow": 0.8, "_hideValue": [1, 1, 1, 0], "_showValue": [1, 1, 1, 1]}]}
      ]},
     {"id": "b", "active": false, "transform": {"type": "RectTransform"}, "components": [{"type": "PanelB"}]},
     {"id": "b2", "active": false, "transform": {"type": "RectTransform"}, "components": [{"type": "PanelB"}]}
   ]}
]})";

class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    f.WriteScene("Panels", kScene);
    // The capture must exist before the load, since registration warns during it; the count is
    // copied to a field because the capture ends with SetUp.
    vd::LogCapture logs;
    ASSERT_NE(f.LoadScene("Panels"), nullptr);
    duplicateWarnings = logs.Count(vd::LogLevel::Warning, "PanelBhas been register !");
    ui = UIManager::I();
    ASSERT_NE(ui, nullptr);
  }
  vd::SceneObject* Obj(const char* name) {
    // Inactive objects are searched too, as b starts hidden. An unknown name gives null, which the
    // tests dereference unchecked, so names here must match the scene's.
    for (auto* o : f.GetEngine().Objects().AllObjects()) {
      if (o->Name() == name) return o;
    }
    return nullptr;
  }
  fixtures::EngineFixture f;
  UIManager* ui = nullptr;
  int duplicateWarnings = 0;
};

TEST_F(Panels, DuplicatesWarnOnceAndTheFirstInHierarchyOrderServes) {
  EXPECT_EQ(duplicateWarnings, 1);
  EXPECT_EQ(&ui->Get<PanelB>()->GetObject(), Obj("b"));
}

TEST_F(Panels, AnEmptyPanelOpensAndClosesAtTheNextUpdateNeverInsideTheCall) {
  int opened = 0, closed = 0;
  ui->Get<PanelB>()->ActiveMe([&] { ++opened; });
  // Opening activates the object inside the call, while its callback waits for the update; closing
  // delays both.
  EXPECT_TRUE(Obj("b")->ActiveSelf());
  EXPECT_EQ(opened, 0);
  f.Frames(1);
  EXPECT_EQ(opened, 1);
  ui->Get<PanelB>()->DeActiveMe([&] { ++closed; });
  EXPECT_TRUE(Obj("b")->ActiveSelf());
  f.Frames(1);
  EXPECT_FALSE(Obj("b")->ActiveSelf());
  EXPECT_EQ(closed, 1);
  // Closing an inactive panel still runs its timer and calls back.
  ui->Get<PanelB>()->DeActiveMe([&] { ++closed; });
  f.Frames(1);
  EXPECT_EQ(closed, 2);
}

TEST_F(Panels, TheShowCallbackWaitsForTheLongestElement) {
  int opened = 0;
  ui->Show<PanelA>();
  ui->Get<PanelA>()->ActiveMe([&] { ++opened; });
  // The elements take 0.5, 0.3 and 0.8 s. At 0.75 s the fade alone is still running, so no
  // callback yet; at 0.85 s it has ended.
  f.Runner().AdvanceGameTime(0.75);
  EXPECT_EQ(opened, 0);
  f.Runner().AdvanceGameTime(0.1);
  EXPECT_EQ(opened, 1);
}

TEST_F(Panels, ElementsAnimateBetweenHiddenAndShownValues) {
  auto* move = dynamic_cast<vd::RectTransform*>(&Obj("e1")->GetTransform());
  auto* scale = &Obj("e2")->GetTransform();
  auto* img = Obj("e3")->GetComponent<vd::Image>();
  ui->Show<PanelA>();
  f.Frames(1);
  EXPECT_LT(move->AnchoredPosition().y, 0) << "a move starts from the hidden position wherever it stood";
  EXPECT_LT(scale->LocalScale().x, 0.9f);
  EXPECT_LT(img->GetColor().a, 0.5f);
  f.Runner().AdvanceGameTime(1.0);
  // Exact comparisons: a finished animation must land on its end value, not merely near it.
  EXPECT_EQ(move->AnchoredPosition().y, 0);
  EXPECT_EQ(scale->LocalScale(), vd::Vec3(1));
  EXPECT_EQ(img->GetColor().a, 1.0f);

  ui->Hide<PanelA>();
  // The scene sets no hide durations; the close is over within 0.6 s, sooner than the 0.8 s
  // fade-in.
  f.Runner().AdvanceGameTime(0.6);
  EXPECT_FALSE(Obj("a")->ActiveSelf());
  EXPECT_EQ(move->AnchoredPosition().y, -500);
  EXPECT_EQ(img->GetColor().a, 1.0f) << "a fade keeps its shown colour on hide";

  ui->Show<PanelA>();
  f.Frames(1);
  EXPECT_LT(img->GetColor().a, 0.5f) << "the second opening fades in again from the hidden colour";
}

TEST_F(Panels, InactiveElementsKeepTheirValues) {
  Obj("e1")->SetActive(false);
  auto* move = dynamic_cast<vd::RectTransform*>(&Obj("e1")->GetTransform());
  // A point that is neither the hidden nor the shown position, so an animation that touched the
  // element would show.
  move->SetAnchoredPosition({10, 20});
  ui->Show<PanelA>();
  f.Runner().AdvanceGameTime(1.0);
  EXPECT_EQ(move->AnchoredPosition(), vd::Vec2(10, 20));
}

TEST_F(Panels, ReopeningCancelsAPendingClose) {
  ui->Show<PanelA>();
  f.Runner().AdvanceGameTime(1.0);
  ui->Hide<PanelA>();
  f.Frames(2);
  ui->Show<PanelA>();
  // Longer than a whole close, so a close timer that survived the reopening would have hidden the
  // panel by now.
  f.Runner().AdvanceGameTime(1.0);
  EXPECT_TRUE(Obj("a")->ActiveSelf());
}

// Two closes in a row, then an opening: neither close may hide the panel afterwards.
TEST_F(Panels, ReopeningCancelsEveryPendingClose) {
  int closed = 0;
  ui->Show<PanelA>();
  f.Runner().AdvanceGameTime(1.0);
  ui->Hide<PanelA>([&] { ++closed; });
  f.Runner().AdvanceGameTime(0.1);
  // The second close comes 0.1 s after the first, while that one is pending. Cancelling the latest
  // close alone would let the earlier one hide the reopened panel.
  ui->Hide<PanelA>([&] { ++closed; });
  ui->Show<PanelA>();
  f.Runner().AdvanceGameTime(1.0);
  EXPECT_TRUE(Obj("a")->ActiveSelf());
  EXPECT_EQ(closed, 0) << "a cancelled close does not call back";
}

TEST_F(Panels, UnregisteredClassesWarnWithTheirTwoTexts) {
  vd::LogCapture logs;
  ui->Show<PanelNowhere>();
  ui->Hide<PanelNowhere>();
  // The two texts differ by the space after the class name, so each is counted separately and must
  // appear exactly once.
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "PanelNowhere not register"), 1);
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "PanelNowherenot register"), 1);
  EXPECT_EQ(ui->Get<PanelNowhere>(), nullptr);
}

}  // namespace
