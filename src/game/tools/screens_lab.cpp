/*
 * Steps through a fixed list of UI pages, each a panel name plus the game state that panel reads.
 * ShowPage wraps the index, and Open writes the state, closes the other panels and opens the
 * page's own. The hooks given to screen_flow stand in for the game: a start or reload is counted
 * and opens the current page again. OnFrame works the other way round and follows a panel opened
 * from elsewhere, so the label stays right.
 */
#include "game/tools/screens_lab.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/ui/text.h"
#include "game/core/static.h"
#include "game/data/data_manager.h"
#include "game/data/weapon_config.h"
#include "game/ui/screen_flow.h"

#include <fmt/format.h>

namespace game {

void ScreensLab::Describe(vd::TypeBuilder<ScreensLab>& t) {
  t.Field("_pageLabel", &ScreensLab::_pageLabel);
  t.Field("_stand", &ScreensLab::_stand);
  t.Field("_coinBonus", &ScreensLab::_coinBonus);
  t.Method("Next_OnClick", &ScreensLab::Next_OnClick);
  t.Method("Prev_OnClick", &ScreensLab::Prev_OnClick);
}
VD_REGISTER(ScreensLab)

const std::vector<ScreensLab::Page>& ScreensLab::Pages() {
  static const std::vector<Page> pages = {
      {"Home", "PanelHome"},
      {"Settings", "PanelSetting"},
      {"Wave won", "PanelDoneWave"},
      {"Level won", "PanelGameWin", 3},
      {"Level won, the deal next", "PanelGameWin", 6},
      {"Bonus coins x3", "PanelGameWinBonus", -1, 1},
      {"Bonus coins x5", "PanelGameWinBonus", -1, 2},
      {"Bonus weapon", "PanelGameWinBonus", -1, 3, TypeWeapon::Katana},
      {"Game over", "PanelGameOver"},
      {"Best deal", "PanelBestDeal"},
  };
  return pages;
}

void ScreensLab::OnCreate() {
  // The hooks live on in screen_flow, so they hold a Ref and test it at each call. They are set
  // here because OnFirstFrame already opens a page.
  vd::Ref<ScreensLab> self(this);
  screen_flow::Hooks hooks;
  hooks.startGame = [self] {
    if (!self) return;
    ++self->_starts;
    vd::Log::Info("ScreensLab: the level would start now");
    self->Open(self->_current);
  };
  hooks.reloadGame = [self] {
    if (!self) return;
    ++self->_reloads;
    vd::Log::Info("ScreensLab: the game would reload now");
    self->Open(self->_current);
  };
  hooks.coinBonus = [self] { return self ? self->_coinBonus : 0; };
  screen_flow::SetHooks(std::move(hooks));
}

void ScreensLab::OnDestroyed() { screen_flow::SetHooks({}); }

void ScreensLab::OnFirstFrame() { ShowPage(0); }

PanelBase* ScreensLab::PanelNamed(const std::string& name) const {
  if (!UIManager::I()) return nullptr;
  for (PanelBase* p : UIManager::I()->GetObject().GetComponentsInChildren<PanelBase>(true)) {
    if (p->GetObject().Name() == name) return p;
  }
  return nullptr;
}

void ScreensLab::ShowPage(int index) {
  const int n = PageCount();
  // % keeps the sign of its left operand, so n is added back: with 10 pages, -1 gives (-1 + 10) %
  // 10 = 9, and 10 gives 0.
  _current = ((index % n) + n) % n;
  Open(_current);
}

void ScreensLab::Open(int index) {
  const Page& page = Pages()[static_cast<size_t>(index)];
  _current = index;
  PanelBase* panel = PanelNamed(page.panel);
  if (!panel) {
    vd::Log::Warning("ScreensLab: no panel named '{}'", page.panel);
    return;
  }
  // Written before ActiveMe, since the panel reads it on opening. Level and bonus are not put back
  // here, so a page with level -1 or bonus 0 can find what an earlier page left.
  if (page.level >= 0 && DataManager::I()) DataManager::I()->SaveData().Level = page.level;
  if (page.bonus > 0) {
    Static::TypeBonus = page.bonus;
    Static::TypeWeaponBonus = page.weapon;
  }
  if (UIManager::I()) {
    for (PanelBase* other : UIManager::I()->GetObject().GetComponentsInChildren<PanelBase>(true)) {
      if (other != panel && other->GetObject().ActiveSelf()) other->GetObject().SetActive(false);
    }
  }
  panel->ActiveMe(nullptr);
  UpdateLabel();
}

void ScreensLab::OnFrame() {
  if (_stand && !_stand->ActiveSelf() && WeaponConfig::I()) _stand->SetActive(true);
  const auto& pages = Pages();
  PanelBase* current = PanelNamed(pages[static_cast<size_t>(_current)].panel);
  // The current page is tried first because two pages share PanelGameWin: without this return, the
  // search below would relabel page 5 as page 4.
  if (current && current->GetObject().ActiveSelf()) return;
  for (size_t i = 0; i < pages.size(); ++i) {
    PanelBase* p = PanelNamed(pages[i].panel);
    if (p && p->GetObject().ActiveSelf()) {
      _current = static_cast<int>(i);
      UpdateLabel();
      return;
    }
  }
}

void ScreensLab::Next_OnClick() { ShowPage(_current + 1); }
void ScreensLab::Prev_OnClick() { ShowPage(_current - 1); }

void ScreensLab::UpdateLabel() {
  if (vd::Text* label = _pageLabel.Get()) {
    label->SetText(fmt::format("{}/{}  {}", _current + 1, PageCount(), Pages()[static_cast<size_t>(_current)].name));
  }
}

}  // namespace game
