// Panel screenshots for reviewing screens: opens every panel (PanelBase) of the loaded scenes
// one after another in a real window, lets its show animations run, writes one PNG per panel
// and a contact sheet of all of them, and counts magenta pixels (missing sprites and fonts)
// in each. Used by the tests that shoot a scene's panels under Xvfb and by the developer
// program panel-shots.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vd {
class AppWindow;
class Engine;
class Texture;
}  // namespace vd

namespace game {

class PanelBase;

struct PanelShotOptions {
  std::filesystem::path outDir;
  // Game time after opening a panel before its picture is taken (show animations).
  double settleSeconds = 1.0;
  // Panels by object name, in this order; empty: every panel, in hierarchy order.
  std::vector<std::string> panels;
  int sheetColumns = 4;
  int tileWidth = 270;
  // Opens a panel; by default the other panels are closed at once and this one's ActiveMe
  // runs. Scenes whose panels need their flow set up first pass their own.
  std::function<void(PanelBase&)> open;
};

struct PanelShot {
  std::string panel;
  std::filesystem::path file;
  int magentaPixels = 0;
};

struct PanelShotResult {
  bool ok = false;
  std::string error;
  std::vector<PanelShot> shots;
  std::filesystem::path sheet;
};

// Every panel of the engine's loaded scenes (inactive ones included), in hierarchy order.
std::vector<PanelBase*> FindPanels(vd::Engine& engine);
// Pixels of the placeholder's magenta in a picture: a missing sprite or font.
int CountMagenta(const vd::Texture& shot);
// "Panel Home" -> "Panel_Home": a name that is safe as a file name.
std::string ShotFileName(const std::string& panel);

PanelShotResult ShootPanels(vd::Engine& engine, vd::AppWindow& window, const PanelShotOptions& options);

}  // namespace game
