#include "fixtures/engine_fixture.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Expand: the whole 1080 x 1920 reference fits on every screen, the canvas grows along the
// screen's longer side; nothing of a layout is cut.
TEST(CanvasScale, ExpandFitsTheWholeReference) {
  fixtures::EngineFixture f;
  auto* o = vd::CreateUIObject("canvas");
  auto* canvas = o->AddComponent<vd::Canvas>();
  canvas->SetScaleMode(vd::CanvasScaleMode::Expand);
  struct Case {
    const char* what;
    int w, h;
    float scale;
  };
  const Case cases[] = {
      {"9:16 desktop window", 540, 960, 0.5f},
      {"9:16 phone", 1080, 1920, 1.0f},
      {"9:21 phone: the width decides", 1080, 2520, 1.0f},
      {"3:4 tablet: the height decides", 1536, 2048, 2048.0f / 1920.0f},
      {"landscape window", 1920, 1080, 1080.0f / 1920.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float k = canvas->ScaleFor(c.w, c.h);
    EXPECT_NEAR(k, c.scale, 1e-5f);
    EXPECT_GE(static_cast<float>(c.w) / k, 1080 - 1e-2f);
    EXPECT_GE(static_cast<float>(c.h) / k, 1920 - 1e-2f);
  }
  // The default keeps its blend of width and height.
  canvas->SetScaleMode(vd::CanvasScaleMode::MatchWidthOrHeight);
  canvas->SetMatchWidthOrHeight(0.5f);
  EXPECT_NEAR(canvas->ScaleFor(1080, 2520), std::sqrt(2520.0f / 1920.0f), 1e-5f);
}

}  // namespace
