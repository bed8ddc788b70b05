// Game-code access to the running engine's frame clock.
#pragma once

namespace vd {

struct Time {
  static float Delta();          // game time of this frame (the fixed step inside physics)
  static float UnscaledDelta();  // real time of this frame
  static double Now();           // game time since start
  static double RealNow();       // real time since start
  static float FixedDelta();
  static float Scale();
  static void SetScale(float scale);
  static unsigned long long Frame();
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace vd
