// The spin tester over a wheel: a press turns it to a random index of [0, 8) and logs the
// index from 1 when it stops; a press while it turns changes nothing; the DevTools scene's
// tester finds the spin screen's wheel.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/object/transform.h"
#include "fixtures/engine_fixture.h"
#include "game/tools/test_spin.h"
#include "game/ui/panel_spin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

float Wrapped(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  return d < 0 ? d + 360.0f : d;
}

// A seed whose first draw of the tester's range is `index`.
int SeedDrawing(int index) {
  for (int seed = 1; seed < 10000; ++seed) {
    vd::Random::Seed(seed);
    if (vd::Random::Range(0, game::TestSpin::kIndices) == index) return seed;
  }
  return -1;
}

class TestSpinOnAWheel : public testing::Test {
 protected:
  void SetUp() override {
    f.WriteScene("Spin", R"({"objects": [
        {"id": "wheel", "name": "Wheel", "components": [{"type": "SpinWheel", "content": "content", "spinTime": 1}],
         "children": [{"id": "content", "name": "Content"}]},
        {"id": "test", "name": "TestSpin", "components": [{"type": "TestSpin", "_spinWheel": "wheel"}]}]})");
    ASSERT_NE(f.LoadScene("Spin"), nullptr);
    test = vd::FindByType<game::TestSpin>();
    ASSERT_TRUE(test && test->Wheel());
  }
  fixtures::EngineFixture f;
  game::TestSpin* test = nullptr;
};

TEST_F(TestSpinOnAWheel, TurnsToTheDrawnIndexAndLogsItFromOne) {
  // 0 is the first slot; 6 and 7 lie past the six slots, and the wheel turns on for them.
  for (int index : {0, 3, 7}) {
    const int seed = SeedDrawing(index);
    ASSERT_GT(seed, 0) << index;
    vd::Random::Seed(seed);
    vd::LogCapture log;
    test->Spin_OnClick();
    game::SpinWheel* wheel = test->Wheel();
    EXPECT_TRUE(wheel->spinning);
    EXPECT_EQ(test->LastIndex(), index);
    f.Frames(30);
    EXPECT_EQ(log.Count(vd::LogLevel::Info, "Receive"), 0) << "nothing before the wheel stops";
    f.Frames(40);
    ASSERT_FALSE(wheel->spinning);
    EXPECT_EQ(log.Count(vd::LogLevel::Info, "Receive " + std::to_string(index + 1)), 1) << index;
    EXPECT_EQ(log.Count(vd::LogLevel::Info, "Receive"), 1);
    EXPECT_NEAR(Wrapped(wheel->Content()->LocalEulerAngles().z), Wrapped(wheel->TargetAngle(index)), 0.05f) << index;
  }
}

TEST_F(TestSpinOnAWheel, APressWhileItTurnsChangesNothing) {
  vd::Random::Seed(SeedDrawing(2));
  vd::LogCapture log;
  test->Spin_OnClick();
  f.Frames(10);
  test->Spin_OnClick();
  EXPECT_EQ(test->LastIndex(), 2) << "the turning spin keeps its index";
  f.Frames(70);
  EXPECT_EQ(log.Count(vd::LogLevel::Info, "Receive"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Info, "Receive 3"), 1);
  EXPECT_NEAR(Wrapped(test->Wheel()->Content()->LocalEulerAngles().z), Wrapped(test->Wheel()->TargetAngle(2)), 0.05f);
}

TEST(TestSpinScene, TheDevToolsTesterTurnsTheSpinScreensWheel) {
  fixtures::EngineFixture f;
  ASSERT_NE(f.LoadScene("DevTools"), nullptr);
  f.Frames(2);
  auto* test = vd::FindByType<game::TestSpin>();
  ASSERT_TRUE(test && test->Wheel());
  EXPECT_NE(test->Wheel()->GetObject().GetComponentInParent<game::PanelSpin>(true), nullptr);
  // With its screen closed the wheel lands at once.
  vd::LogCapture log;
  test->Spin_OnClick();
  EXPECT_FALSE(test->Wheel()->spinning);
  EXPECT_EQ(log.Count(vd::LogLevel::Info, "Receive " + std::to_string(test->LastIndex() + 1)), 1);
}

}  // namespace
