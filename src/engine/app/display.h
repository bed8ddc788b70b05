// Display facts for developer read-outs: the graphics quality levels and the display's current
// mode. The renderer draws at one quality level.
#pragma once

#include <string>
#include <vector>

namespace vd {

struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;  // Hz; 0 when the system does not say
};

class Display {
 public:
  static const std::vector<std::string>& QualityLevelNames();
  static int QualityLevel() { return 0; }
  // The mode of the monitor the window is on; without a window, the engine's screen at its
  // target frame rate.
  static DisplayMode CurrentResolution();
  // "1080 x 1920 @ 60Hz".
  static std::string ResolutionText(const DisplayMode& mode);
};

}  // namespace vd
