// FPSDisplay: the developers' frame-rate read-out, red bold text in the upper right corner of
// the screen, with the smoothed frame rate and some display facts, each line switched on or off
// in the scene. The facts are taken once, at the first frame.
//
//   {"type": "FPSDisplay", "m_showDebug": true, "m_showFPS": true, "m_showQuality": false,
//    "m_showCameraSize": false, "m_showScreenSize": true, "m_showResolutionSize": true}
//
// The smoothing follows the scaled frame time, so in the clash's slow motion (time scale
// 0.125) the shown rate is about eight times the real one.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"

#include <string>

struct ImFont;

namespace game {

struct OverlayRect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct OverlayTextStyle {
  enum class Alignment { UpperLeft, UpperRight };
  Alignment alignment = Alignment::UpperLeft;
  int fontSize = 0;  // pixels
  bool bold = false;
  vd::Color normalTextColor = vd::Color::White();
};

class FPSDisplay : public vd::Component {
  VD_TYPE(FPSDisplay, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<FPSDisplay>& t);
  static constexpr float kSmoothing = 0.1f;

  bool m_showDebug = false;
  bool m_showFPS = false;
  bool m_showQuality = false;
  bool m_showCameraSize = false;
  bool m_showScreenSize = false;
  bool m_showResolutionSize = false;
  float m_deltaTime = 0;
  std::string m_qualityName;
  vd::Vec2 m_screen{0};
  vd::Vec2 m_camera{0};
  std::string m_resolution;
  OverlayRect m_rect;
  OverlayTextStyle m_style;

  // The overlay's text from the line switches and the facts now; drawn only while
  // `m_showDebug` is on.
  std::string Text() const;
  // The rectangle and style for a screen of that size.
  static OverlayRect RectFor(vd::Vec2 screen);
  static OverlayTextStyle StyleFor(vd::Vec2 screen);
  // One smoothing step with this frame's scaled frame time and the time scale.
  void Smooth(float scaledDelta, float timeScale);

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnOverlay() override;

 private:
  ImFont* _font = nullptr;  // the overlay's bold face at the style's size; owned by the overlay
};

}  // namespace game
