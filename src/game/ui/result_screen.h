// What the win screens share (the done wave, the level won, the bonus result): the amounts and
// delays, one choice per opening with the plain choice's button held back, the coins granted
// and saved at the choice (the coin flight only shows them), the blocker, and the reload step
// 1.5 s later: the next wave, or for a won level the best deal every sixth level while it has
// a weapon to offer.
//
// A win saves its advance together with what it is owed at the plain rate (CoinOwed); every
// choice settles that, so a stop between the win and the choice leaves the coins owed, and the
// next game ready pays them.
#pragma once

#include "engine/routine/routine.h"
#include "game/ui/screen_choice.h"
#include "game/ui/ui_manager.h"

#include <cstdint>

namespace vd {
class SceneObject;
}

namespace game {

class CollectionSystem;

namespace result_screen {

inline constexpr int64_t kCoinsAd = 600;
inline constexpr int64_t kCoinsPlain = 200;
// From a choice to the reload.
inline constexpr float kReloadDelay = 1.5f;
inline constexpr const char* kRewardWin = "Reward_Claim_Win";

void LogEvent(const char* name);
// What a win is owed until its screen's choice pays: the plain choice's coins (a bonus level's
// coin kinds: the coins picked up; its weapon kind: nothing).
int64_t OwedForWin(bool bonusLevel, int bonusKind, int coinBonus);
// The best deal follows a won level whose new index is a multiple of six while it has a
// weapon to offer.
bool IsBestDealDue();
// Opens the best deal and closes the in-game screen (the caller closes itself next); or
// reloads when the deal is not due. True when the best deal took over.
bool ReloadOrBestDeal();

}  // namespace result_screen

class WinScreen : public PanelBase {
  VD_TYPE(WinScreen, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<WinScreen>& t);

  const ScreenChoice& Choice() const { return _choice; }
  // The blocker at once, the reload step after the delay.
  void Reload();

 protected:
  // A new opening: no choice made, no blocker, `noThanks` held back.
  void OpenChoice(const vd::Ref<vd::SceneObject>& noThanks);
  // The advertised coin choice: on the reward, `coins`, the reload, then "Reward_Claim_Win".
  void ClaimCoins(int64_t coins);
  // The plain coin choice: `coins`, then the reload.
  void TakeCoins(int64_t coins);
  // `coins` granted and saved now, settling what the win owed; the flight shows them.
  void Grant(int64_t coins);
  // What the win owes while no choice is made.
  virtual int64_t Owed() const;
  // Runs after the reload delay.
  virtual void ReloadStep();

  ScreenChoice _choice;

 private:
  vd::Routine IE_Reload();

  vd::Ref<CollectionSystem> _collectionSystem;
  vd::Ref<vd::SceneObject> _goBlockRaycast;
};

}  // namespace game
