/*
 * Ends a lost duel in one of two ways, both behind the same ScreenChoice and both finishing in a
 * scene reload. ActiveMe resets that choice at each opening, and whichever button takes it first
 * shuts out the other.
 */
#include "game/ui/panel_game_over.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "game/core/static.h"
#include "game/data/data_manager.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/screen_flow.h"

namespace game {

void PanelGameOver::Describe(vd::TypeBuilder<PanelGameOver>& t) {
  t.Field("_btnNoThanks", &PanelGameOver::_btnNoThanks);
  t.Method("Pass_OnClick", &PanelGameOver::Pass_OnClick);
  t.Method("Again_OnClick", &PanelGameOver::Again_OnClick);
}
VD_REGISTER(PanelGameOver)

void PanelGameOver::ActiveMe(UICallback callBack) {
  PanelBase::ActiveMe(std::move(callBack));
  _choice.Reset();
  StartRoutine(HoldBack(_btnNoThanks, kNoThanksDelay));
}

void PanelGameOver::Pass_OnClick() {
  _choice.AskRewarded(*this, "PanelGameOver", [] {
    if (DataManager::I()) {
      // The level's setter saves the record, the reset wave with it; the highest level index
      // stays where it is.
      const int level = DataManager::I()->LEVEL();
      DataManager::I()->SaveData().Wave = 0;
      // At kMaxLevel the same level is set again, so the setter still runs and saves the reset
      // wave.
      DataManager::I()->LEVEL(level < kMaxLevel ? level + 1 : level);
    }
    screen_flow::ReloadGame();
    if (TavloBridge* bridge = TavloBridge::instance()) bridge->LogEvent(kRewardEvent);
  });
}

void PanelGameOver::Again_OnClick() {
  if (!_choice.Take()) return;
  // Set before the reload, since a static outlives the scene and can be read once it has loaded
  // again.
  Static::IsPlayAgain = true;
  screen_flow::ReloadGame();
}

}  // namespace game
