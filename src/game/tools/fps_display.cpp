/*
 * Smooths the frame time, turns it and the chosen display facts into text, and draws that text
 * line by line over the screen. The first frame fixes the screen size and, from it, the rectangle,
 * the style and the font, so a later change of window size does not move or rescale the label.
 * After that OnFrame feeds the average and OnOverlay draws whatever Text makes of it.
 */
#include "game/tools/fps_display.h"

#include "engine/app/display.h"
#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/overlay_module.h"

#include <fmt/format.h>
#include <imgui.h>

#include <string_view>

namespace game {

void FPSDisplay::Describe(vd::TypeBuilder<FPSDisplay>& t) {
  t.Field("m_showDebug", &FPSDisplay::m_showDebug);
  t.Field("m_showFPS", &FPSDisplay::m_showFPS);
  t.Field("m_showQuality", &FPSDisplay::m_showQuality);
  t.Field("m_showCameraSize", &FPSDisplay::m_showCameraSize);
  t.Field("m_showScreenSize", &FPSDisplay::m_showScreenSize);
  t.Field("m_showResolutionSize", &FPSDisplay::m_showResolutionSize);
}
VD_REGISTER(FPSDisplay)

OverlayRect FPSDisplay::RectFor(vd::Vec2 screen) { return {0, 0, screen.x, screen.y * 3 / 100}; }

OverlayTextStyle FPSDisplay::StyleFor(vd::Vec2 screen) {
  OverlayTextStyle style;
  style.alignment = OverlayTextStyle::Alignment::UpperRight;
  // Whole-number arithmetic: a height of 1080 gives 3240 / 100 = 32, while the rectangle keeps
  // 32.4. A height below 34 gives 0, and then no bold font is requested.
  style.fontSize = static_cast<int>(screen.y) * 3 / 100;
  style.bold = true;
  style.normalTextColor = {1, 0, 0, 1};
  return style;
}

void FPSDisplay::OnFirstFrame() {
  vd::Engine& engine = vd::Engine::Current();
  const auto& names = vd::Display::QualityLevelNames();
  const int level = vd::Display::QualityLevel();
  // A level outside the list of names gives an empty name instead of reading past its end.
  m_qualityName =
      level >= 0 && level < static_cast<int>(names.size()) ? names[static_cast<size_t>(level)] : std::string();
  const vd::Input& input = engine.GetInput();
  m_screen = {static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};
  // Every camera draws over the whole screen; without one the camera line shows zeros.
  m_camera = vd::Camera::Active() ? m_screen : vd::Vec2(0);
  m_resolution = vd::Display::ResolutionText(vd::Display::CurrentResolution());
  m_rect = RectFor(m_screen);
  m_style = StyleFor(m_screen);

  // Stays null without an overlay, with a size of 0 or when the font file is not found; OnOverlay
  // then draws with ImGui's current font.
  _font = nullptr;
  if (vd::OverlayModule* overlay = vd::OverlayModule::Current(); overlay && m_style.fontSize > 0) {
    if (auto file = engine.Assets().Resolve(vd::kBoldFontPath)) {
      _font = overlay->Font(*file, static_cast<float>(m_style.fontSize));
    }
  }
}

void FPSDisplay::Smooth(float scaledDelta, float timeScale) {
  // With the read-out off or the game paused the average holds its last value; a pause would
  // otherwise pull it towards 0 and the rate towards infinity.
  if (!m_showDebug || !(timeScale > 0)) return;
  // Moves a tenth of the way to the new value. From 0 with steady frames of 0.02 s it goes to
  // 0.002 and then 0.0038, so the rate reads 500, then 263, and settles towards 50.
  m_deltaTime += (scaledDelta - m_deltaTime) * kSmoothing;
}

void FPSDisplay::OnFrame() {
  vd::FrameClock& clock = vd::Engine::Current().Clock();
  Smooth(clock.Delta(), clock.TimeScale());
}

std::string FPSDisplay::Text() const {
  std::string text;
  // Before the first step the rate is 1/0 and reads "inf".
  if (m_showFPS) text += fmt::format("{:.1f}fps\n", 1.0f / m_deltaTime);
  if (m_showQuality) text += fmt::format("quality {}\n", m_qualityName);
  if (m_showCameraSize) text += fmt::format("camera\t= ({} x {})\n", m_camera.x, m_camera.y);
  if (m_showScreenSize) text += fmt::format("screen\t= ({} x {})\n", m_screen.x, m_screen.y);
  if (m_showResolutionSize) text += fmt::format("resolution \t= ({})\n", m_resolution);
  return text;
}

void FPSDisplay::OnOverlay() {
  if (!m_showDebug) return;
  const std::string text = Text();
  ImGuiIO& io = ImGui::GetIO();
  // The rectangle is in screen pixels, the overlay in its own points.
  const float scaleX = io.DisplayFramebufferScale.x > 0 ? io.DisplayFramebufferScale.x : 1.0f;
  // A scale of 0 counts as 1, so the divisions below stay finite.
  const float scaleY = io.DisplayFramebufferScale.y > 0 ? io.DisplayFramebufferScale.y : 1.0f;
  ImFont* font = _font ? _font : ImGui::GetFont();
  // At a framebuffer scale of 2, a 32-pixel font is drawn 16 points high and covers 32 pixels
  // again.
  const float size = static_cast<float>(m_style.fontSize) / scaleY;
  const ImU32 color = ImGui::ColorConvertFloat4ToU32(ImVec4(m_style.normalTextColor.r, m_style.normalTextColor.g,
                                                            m_style.normalTextColor.b, m_style.normalTextColor.a));
  const float left = m_rect.x / scaleX;
  const float right = (m_rect.x + m_rect.width) / scaleX;
  float y = m_rect.y / scaleY;
  // The foreground list is drawn after the ImGui windows, so the label stays on top of them.
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  // One label: each line right-aligned in the rectangle; lines below its height run on.
  std::string_view rest = text;
  while (!rest.empty()) {
    // With no newline left, the whole rest is the last line. The views point into `text`, which
    // must outlive the loop.
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty()) {
      const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, line.data(), line.data() + line.size()).x;
      const float x = m_style.alignment == OverlayTextStyle::Alignment::UpperRight ? right - width : left;
      draw->AddText(font, size, ImVec2(x, y), color, line.data(), line.data() + line.size());
    }
    // An empty line draws nothing but still takes its height.
    y += size;
  }
}

}  // namespace game
