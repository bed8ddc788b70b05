// Headless runs of the screens between duels (metatest::MetaRun with the audio managers too):
// the game flow's calls that the screens make (start, reload, the bonus coins, closing the
// in-game screen) are counted here, advertisements can be scripted to every ending, and
// objects are found by name below a named one ("PanelGameWin/Claim").
#pragma once

#include "meta_fixture.h"

#include <string>

namespace screenstest {

// The weapon stand away from the stage with its close-up camera, as the gameplay scenes have it.
inline constexpr const char* kStand = R"({"id": "stand", "name": "WeaponStand", "transform": {"position": [0, -60, 0]},
  "components": [{"type": "WeaponView", "m_IsNeedDestroy": true, "_camera": "standCam"}],
  "children": [{"id": "preview", "prefab": "prefabs/WeaponPreview.json", "name": "WeaponPreview"},
    {"id": "standCam", "name": "StandCamera", "active": false, "transform": {"position": [0, 0, -4]},
     "components": [{"type": "Camera", "depth": 10}]}]})";

using metatest::Instance;
using metatest::kDt;

struct ScreensOptions : metatest::MetaOptions {
  // Coins picked up on the bonus level, as the level controller would tell.
  int coinBonus = 0;
};

class ScreensRun : public metatest::MetaRun {
 public:
  explicit ScreensRun(ScreensOptions options = {});
  ~ScreensRun();

  // The next rewarded advertisement shown: watched to its end, closed early, or failing.
  void NextRewarded(vd::sdk::ShowOutcome outcome);
  // Events logged to analytics so far, by name.
  int Logged(const std::string& event) const;

  // The first object with this name; "a/b" is the first "b" anywhere below the first "a".
  vd::SceneObject* Find(const std::string& name) const;
  template <class T>
  T* Get(const std::string& name) const {
    vd::SceneObject* o = Find(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  bool IsShown(const std::string& name) const;
  // Taps the centre of the object's rectangle as a finger would; false when it is not shown.
  bool Tap(const std::string& name);
  std::string TextOf(const std::string& name) const;

  // What the screens asked of the game flow.
  int starts = 0;
  int reloads = 0;
  int inGameHidden = 0;
  // Game time of the last reload request.
  double reloadAt = -1;
};

}  // namespace screenstest
