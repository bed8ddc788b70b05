#include "game/ui/result_screen.h"

#include "engine/core/log.h"
#include "game/core/constrains.h"
#include "game/data/data_manager.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/collection_system.h"
#include "game/ui/panel_best_deal.h"
#include "game/ui/screen_flow.h"
#include "game/ui/ui_manager.h"

namespace game::result_screen {

namespace {
void AddCoins(int64_t coins) {
  if (DataManager::I()) DataManager::I()->COIN(DataManager::I()->COIN() + coins);
}
}  // namespace

void Pay(CollectionSystem* flight, int64_t coins) {
  if (!flight) {
    vd::Log::Warning("result screen: no coin flight; {} coins are paid at once", coins);
    AddCoins(coins);
    return;
  }
  flight->ShowEffect([coins] { AddCoins(coins); });
}

void LogEvent(const char* name) {
  if (TavloBridge* bridge = TavloBridge::instance()) bridge->LogEvent(name);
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

}  // namespace game::result_screen
