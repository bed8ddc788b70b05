// ServicesLab: the developer scene's desk for the services ("--scene ServicesLab", with
// "--ads MODE" to choose what the advertising stand-in does). Once the services bridge and its
// advertising SDK are up, it makes the configured number of rewarded requests on its own, one
// after another, and logs each answer (and whether it came at once); its overlay has a button
// for every request the screens make.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/routine/routine.h"

#include <string>
#include <vector>

namespace game {

class ServicesLab : public vd::Component {
  VD_TYPE(ServicesLab, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ServicesLab>& t);

  void RequestRewarded();
  void RequestInterstitial();
  int Asked() const { return _asked; }
  int Answered() const { return static_cast<int>(_answers.size()); }
  int Granted() const { return _granted; }
  bool Done() const { return _done; }
  // One line per answer, as logged.
  const std::vector<std::string>& Answers() const { return _answers; }

 protected:
  void OnFirstFrame() override;
  void OnOverlay() override;

 private:
  vd::Routine IE_Requests();

  int _requests = 3;
  float _firstDelay = 3;  // real seconds after the SDK started, for the first loads to fill
  float _interval = 2;

  int _asked = 0;
  int _granted = 0;
  bool _waiting = false;
  bool _inRequest = false;
  bool _done = false;
  std::vector<std::string> _answers;
};

}  // namespace game
