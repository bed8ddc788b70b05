// The debug circles of Extension: 100 points round the circle, 99 segments, the last gap open;
// centred on the offset in world space, flat or turned; the gizmo forms in the gizmo colour.
#include "engine/render/debug_draw.h"
#include "engine/render/draw_list.h"
#include "game/core/extension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using game::Extension;

// Clears first so that lines from earlier draws are not counted, and again afterwards so that
// these lines do not reach the next caller.
std::vector<vd::DebugLineVertex> Drawn(const std::function<void()>& draw) {
  vd::DebugDraw::Clear();
  draw();
  std::vector<vd::DebugLineVertex> out;
  vd::DebugDraw::Collect(out, 0);
  vd::DebugDraw::Clear();
  return out;
}

void ExpectNear(vd::Vec3 a, vd::Vec3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(ExtensionCircles, NinetyNineSegmentsRoundTheOffsetWithTheLastGapOpen) {
  const vd::Color green{0, 1, 0, 1};
  struct Form {
    const char* name;
    std::function<void()> draw;
    vd::Quat turn;
  };
  // A quarter turn about x takes the circle from the xz plane into the xy plane: (0, 0, 1) goes to
  // (0, -1, 0).
  const vd::Quat upright = glm::angleAxis(std::numbers::pi_v<float> / 2, vd::Vec3(1, 0, 0));
  // The scalar part comes first, so this is the identity rotation.
  const vd::Quat flat(1, 0, 0, 0);
  const vd::Vec3 offset(0, 2, 0);
  // Mind the argument order in the turned forms: DrawCircle takes the radius before the rotation,
  // DrawGizmosCircle the rotation before the radius.
  const std::vector<Form> forms = {
      {"flat", [&] { Extension::DrawCircle(nullptr, offset, 1, green); }, flat},
      {"turned", [&] { Extension::DrawCircle(nullptr, offset, 1, upright, green); }, upright},
      {"gizmo flat", [&] { Extension::DrawGizmosCircle(nullptr, offset, 1, green); }, flat},
      {"gizmo turned", [&] { Extension::DrawGizmosCircle(nullptr, offset, upright, 1, green); }, upright},
  };
  // The open gap is a chord of 2 sin(1.8 degrees), about 0.063 at radius 1, so the 0.05 bound
  // below tells it from a closed circle.
  for (const Form& form : forms) {
    const auto v = Drawn(form.draw);
    ASSERT_EQ(v.size(), 2u * 99) << form.name;
    for (size_t s = 0; s < 99; ++s) {
      // Points lie 3.6 degrees apart, so segment 1 runs from 3.6 to 7.2 degrees. Its vertices are
      // entries 2 and 3, as each segment stores its own start and end.
      const float a0 = 2 * std::numbers::pi_v<float> * float(s) / 100,
                  a1 = 2 * std::numbers::pi_v<float> * float(s + 1) / 100;
      ExpectNear(v[2 * s].position, offset + form.turn * vd::Vec3(std::cos(a0), 0, std::sin(a0)), form.name);
      ExpectNear(v[2 * s + 1].position, offset + form.turn * vd::Vec3(std::cos(a1), 0, std::sin(a1)), form.name);
      EXPECT_EQ(v[2 * s].color, vd::PackColor(green)) << form.name;
    }
    // Segment 98 ends at point 99; nothing joins it back to point 0.
    EXPECT_GT(glm::distance(v.back().position, v.front().position), 0.05f) << form.name;
  }
  ExpectNear(Drawn(forms[0].draw).front().position, {1, 2, 0}, "starts at (1, 2, 0)");
  EXPECT_EQ(vd::Gizmos::GetColor(), green) << "the gizmo forms set the gizmo colour";
}

TEST(ExtensionCircles, TheTransformIsNotUsedAndTheLinesLastOneFrame) {
  vd::DebugDraw::Clear();
  Extension::DrawCircle(nullptr, {5, 0, 5}, 2, vd::Color::White());
  std::vector<vd::DebugLineVertex> first, second;
  vd::DebugDraw::Collect(first, 1.0f / 60);
  vd::DebugDraw::Collect(second, 1.0f / 60);
  ASSERT_EQ(first.size(), 198u);
  // Angle 0 lies on +x, so radius 2 around (5, 0, 5) starts at x = 5 + 2 = 7.
  ExpectNear(first.front().position, {7, 0, 5}, "centred on the offset");
  EXPECT_TRUE(second.empty());
}

}  // namespace
