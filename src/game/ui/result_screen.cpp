/*
 * Takes a win screen from its opening through one coin choice to the delayed reload. OpenChoice
 * clears the last choice, ClaimCoins and TakeCoins both go through the ScreenChoice and end in
 * Grant followed by Reload, and a derived screen changes the flow through Owed and ReloadStep. The
 * free functions decide what a win is owed and whether the best deal comes before the reload.
 */
#include "game/ui/result_screen.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "game/core/constrains.h"
#include "game/data/data_manager.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/collection_system.h"
#include "game/ui/panel_best_deal.h"
#include "game/ui/screen_flow.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace result_screen {

void LogEvent(const char* name) {
  if (TavloBridge* bridge = TavloBridge::instance()) bridge->LogEvent(name);
}

int64_t OwedForWin(bool bonusLevel, int bonusKind, int coinBonus) {
  if (!bonusLevel) return kCoinsPlain;
  // With 350 coins picked up, bonus kind 2 owes 350 and kind 3 owes 0; a plain level owes 200
  // whatever the other arguments are.
  return bonusKind == 1 || bonusKind == 2 ? coinBonus : 0;
}

bool IsBestDealDue() {
  if (!DataManager::I() || !UIManager::I()) return false;
  if (DataManager::I()->LEVEL() % Constrains::CountLevelToGetBestDeal != 0) return false;
  PanelBestDeal* deal = UIManager::I()->Get<PanelBestDeal>();
  return deal && deal->IsCanShow();
}

bool ReloadOrBestDeal() {
  if (!IsBestDealDue()) {
    screen_flow::ReloadGame();
    return false;
  }
  UIManager::I()->Show<PanelBestDeal>();
  screen_flow::HideInGame();
  return true;
}

}  // namespace result_screen

void WinScreen::Describe(vd::TypeBuilder<WinScreen>& t) {
  t.Field("_collectionSystem", &WinScreen::_collectionSystem);
  t.Field("_goBlockRaycast", &WinScreen::_goBlockRaycast);
  t.Method("Reload", &WinScreen::Reload);
}
VD_REGISTER(WinScreen)

void WinScreen::OpenChoice(const vd::Ref<vd::SceneObject>& noThanks) {
  _choice.Reset();
  if (_goBlockRaycast) _goBlockRaycast->SetActive(false);
  StartRoutine(HoldBack(noThanks, kNoThanksDelay));
}

void WinScreen::ClaimCoins(int64_t coins) {
  // No Take here: AskRewarded takes the choice itself before it runs this callback.
  _choice.AskRewarded(*this, Type()->name, [this, coins] {
    Grant(coins);
    Reload();
    result_screen::LogEvent(result_screen::kRewardWin);
  });
}

void WinScreen::TakeCoins(int64_t coins) {
  // A second press stops here, before it can pay again or start another reload routine.
  if (!_choice.Take()) return;
  Grant(coins);
  Reload();
}

void WinScreen::Grant(int64_t coins) {
  if (!DataManager::I()) {
    vd::Log::Warning("{}: no data manager; {} coins cannot be paid", Type()->name, coins);
    // Only the payment is skipped; the callers still go on to Reload.
    return;
  }
  DataManager::I()->GrantCoins(coins, Owed());
  ShowGrantedCoins(_collectionSystem.Get());
}

int64_t WinScreen::Owed() const { return result_screen::kCoinsPlain; }

void WinScreen::ReloadStep() { screen_flow::ReloadGame(); }

void WinScreen::Reload() { StartRoutine(IE_Reload()); }

vd::Routine WinScreen::IE_Reload() {
  if (_goBlockRaycast) _goBlockRaycast->SetActive(true);
  co_await vd::WaitSeconds(result_screen::kReloadDelay);
  ReloadStep();
}

}  // namespace game
