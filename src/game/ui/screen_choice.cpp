/*
 * Guards a paying screen with two flags and an opening counter. Reset starts an opening, and Take
 * and AskRewarded compete for its single choice, which a rewarded answer must also win through
 * Take.
 */
#include "game/ui/screen_choice.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "game/services/tavlo_bridge.h"

namespace game {

void ScreenChoice::Reset() {
  _made = false;
  _adPending = false;
  ++_opening;
}

bool ScreenChoice::Take() {
  if (_made) return false;
  _made = true;
  return true;
}

void ScreenChoice::AskRewarded(const vd::Component& screen, const std::string& who, std::function<void()> granted) {
  if (_made || _adPending) return;
  TavloBridge* bridge = TavloBridge::instance();
  if (!bridge) {
    vd::Log::Warning("{}: no services bridge to show a rewarded advertisement", who);
    return;
  }
  _adPending = true;
  const unsigned opening = _opening;
  bridge->ShowRewarded(RewardedCallback(&screen, [this, opening, granted = std::move(granted)](RewardedResult result) {
    // Asked in opening 3 and answered in opening 4, this returns before touching _adPending, which
    // by then belongs to the newer opening.
    if (opening != _opening) return;
    _adPending = false;
    if (result != RewardedResult::Granted || !Take()) return;
    granted();
  }));
}

vd::Routine HoldBack(vd::Ref<vd::SceneObject> button, float seconds) {
  if (!button) co_return;
  button->SetActive(false);
  co_await vd::WaitSeconds(seconds);
  // Checked again because the button may have gone during the wait.
  if (button) button->SetActive(true);
}

}  // namespace game
