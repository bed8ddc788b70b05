/*
 * Opens the chosen panels one by one in a running engine, lets each settle, saves its picture and
 * reads it back to count magenta pixels, then tiles the pictures into a contact sheet. ShootPanels
 * drives the frames itself through RunFrame. The first failure ends the run with ok false and the
 * error set, while shots already taken stay in the result.
 */
#include "game/tools/panel_shots.h"

#include "engine/app/engine.h"
#include "engine/app/window.h"
#include "engine/asset/asset_store.h"
#include "engine/object/object_system.h"
#include "engine/object/scene_object.h"
#include "engine/render/contact_sheet.h"
#include "engine/render/font.h"
#include "engine/render/render_module.h"
#include "engine/render/texture.h"
#include "game/ui/ui_manager.h"

#include <algorithm>
#include <cctype>

namespace game {
namespace {

// The step is a fixed 1/60 s, so animations settle in the same number of frames however slow the
// machine is.
void RunFrame(vd::Engine& engine, vd::AppWindow& window) {
  window.PumpEvents(engine);
  engine.RunFrame(1.0 / 60.0);
}

}  // namespace

int CountMagenta(const vd::Texture& shot) {
  int n = 0;
  const auto& px = shot.Pixels();
  // Four bytes a pixel, with some tolerance: (231, 39, 231) counts, (230, 0, 255) does not.
  // Writing i + 3 on the left keeps an empty picture from wrapping the unsigned size.
  for (size_t i = 0; i + 3 < px.size(); i += 4) n += px[i] > 230 && px[i + 1] < 40 && px[i + 2] > 230;
  return n;
}

std::vector<PanelBase*> FindPanels(vd::Engine& engine) {
  std::vector<PanelBase*> out;
  for (vd::SceneObject* o : engine.Objects().AllObjects()) {
    if (auto* p = o->GetComponent<PanelBase>()) out.push_back(p);
  }
  return out;
}

std::string ShotFileName(const std::string& panel) {
  std::string s;
  // isalnum is undefined for negative values, hence the cast. "Shop/Coins 2" becomes
  // "Shop_Coins_2".
  for (char c : panel) s.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_');
  return s.empty() ? std::string("panel") : s;
}

PanelShotResult ShootPanels(vd::Engine& engine, vd::AppWindow& window, const PanelShotOptions& options) {
  PanelShotResult result;
  auto* render = engine.Module<vd::RenderModule>();
  if (!render || !render->HasGpu()) {
    result.error = "panel screenshots need a window that draws";
    return result;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.outDir, ec);
  if (ec) {
    result.error = "cannot make '" + options.outDir.string() + "': " + ec.message();
    return result;
  }
  std::vector<PanelBase*> all = FindPanels(engine);
  // Held as Refs because frames run between the shots: a panel destroyed meanwhile gives null and
  // is skipped below.
  std::vector<vd::Ref<PanelBase>> chosen;
  if (options.panels.empty()) {
    for (PanelBase* p : all) chosen.emplace_back(p);
  } else {
    for (const std::string& name : options.panels) {
      auto it = std::find_if(all.begin(), all.end(), [&](PanelBase* p) { return p->GetObject().Name() == name; });
      if (it == all.end()) {
        result.error = "no panel named '" + name + "'";
        return result;
      }
      chosen.emplace_back(*it);
    }
  }
  if (chosen.empty()) {
    result.error = "the scene has no panels";
    return result;
  }
  std::vector<vd::SheetTile> tiles;
  for (const vd::Ref<PanelBase>& ref : chosen) {
    PanelBase* panel = ref.Get();
    if (!panel) continue;
    std::string name = panel->GetObject().Name();
    if (options.open) {
      options.open(*panel);
    } else {
      // Searched again for each shot, since the pointers in `all` may be out of date after the
      // frames run so far.
      for (PanelBase* other : FindPanels(engine)) {
        if (other != panel && other->GetObject().ActiveSelf()) other->GetObject().SetActive(false);
      }
      panel->ActiveMe(nullptr);
    }
    // Rounded to the nearest frame: 1.0 s gives 60, and 0 still gives one.
    int frames = std::max(1, static_cast<int>(options.settleSeconds * 60.0 + 0.5));
    for (int i = 0; i < frames; ++i) RunFrame(engine, window);
    PanelShot shot{name, options.outDir / (ShotFileName(name) + ".png"), 0};
    bool written = false;
    std::string error;
    // The answer is expected during the single RunFrame below; if none has come by then, `written`
    // is still false and the shot counts as failed.
    render->RequestScreenshot(shot.file, [&](bool ok, const std::string& e) {
      written = ok;
      error = e;
    });
    RunFrame(engine, window);
    if (!written) {
      result.error = "screenshot of '" + name + "' failed: " + error;
      return result;
    }
    auto texture = vd::Texture::FromPngFile(shot.file, error);
    if (!texture) {
      result.error = "cannot read back '" + shot.file.string() + "': " + error;
      return result;
    }
    shot.magentaPixels = CountMagenta(*texture);
    tiles.push_back({name, texture->Width(), texture->Height(), texture->Pixels()});
    result.shots.push_back(shot);
  }
  vd::SheetOptions sheet;
  sheet.columns = options.sheetColumns;
  sheet.tileWidth = options.tileWidth;
  // A font that cannot be found is no error; the sheet keeps its default setting.
  if (auto font = engine.Assets().Resolve(vd::kBoldFontPath)) sheet.font = *font;
  result.sheet = options.outDir / "contact_sheet.png";
  std::string error;
  if (!vd::WriteContactSheet(tiles, sheet, result.sheet, error)) {
    result.error = "contact sheet: " + error;
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace game
