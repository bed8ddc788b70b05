// SoundCheck: a developer component that plays a scripted wave's sounds without the duel: at
// set game times it raises game-flow channels (the music follows them) and plays sounds by
// name through the sound manager. Its scene is what the headless audio check records.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/core/event_channels.h"

#include <string>
#include <vector>

namespace game {

struct SoundCheckStep {
  VD_STRUCT(SoundCheckStep)
 public:
  static void Describe(vd::TypeBuilder<SoundCheckStep>& t);
  float at = 0;                       // game seconds after the component's first frame
  vd::Ref<VoidEventChannelSO> raise;  // a channel to raise, or none
  std::string sound;                  // a TypeSound name to play, or empty
};

class SoundCheck : public vd::Component {
  VD_TYPE(SoundCheck, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<SoundCheck>& t);
  std::vector<SoundCheckStep> _steps;
  int StepsDone() const { return _next; }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Run(const SoundCheckStep& step);
  double _start = 0;
  int _next = 0;
};

}  // namespace game
