// The decision of a screen that pays: one choice per opening. Once a choice is made (a plain
// button, or an advertised one whose reward was granted) every other press is ignored until
// the screen opens again, so nothing is paid twice. An advertised choice asks for one rewarded
// advertisement at a time; one that gives no reward leaves the screen as it was, to be tried
// again. An answer that arrives after the screen reopened, or after it is gone, does nothing.
//
// HoldBack: the plain choice's button hidden for a while after the screen opens.
#pragma once

#include "engine/object/component.h"
#include "engine/routine/routine.h"

#include <functional>
#include <string>

namespace vd {
class SceneObject;
}

namespace game {

class ScreenChoice {
 public:
  // A new opening: no choice made, no advertisement awaited.
  void Reset();
  bool Made() const { return _made; }
  bool AwaitingAd() const { return _adPending; }

  // Takes a plain choice; false when a choice was made already.
  bool Take();
  // Asks the services for a rewarded advertisement; `granted` runs once, when the reward is
  // granted and no other choice was made meanwhile. `screen` is the asking screen (the
  // answer is dropped once it is gone); `who` names it in the log.
  void AskRewarded(const vd::Component& screen, const std::string& who, std::function<void()> granted);

 private:
  bool _made = false;
  bool _adPending = false;
  unsigned _opening = 0;
};

// The plain (or declining) choice's button of a screen that offers an advertisement shows this
// long, in game seconds, after the screen opens.
inline constexpr float kNoThanksDelay = 3;

// Hides `button`, waits `seconds` of game time, shows it again. Run on the screen's component,
// so that it stops with the screen.
vd::Routine HoldBack(vd::Ref<vd::SceneObject> button, float seconds);

}  // namespace game
