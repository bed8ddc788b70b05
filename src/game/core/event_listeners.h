// Listener components that bind a channel to reactions configured in the scene.
#pragma once

#include "engine/event/configured_event.h"
#include "engine/object/component.h"
#include "game/core/event_channels.h"

namespace game {

// A configurable event with one int argument.
class IntEvent : public vd::ConfiguredEvent<int> {};

class VoidEventListener : public vd::Component {
  VD_TYPE(VoidEventListener, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<VoidEventListener>& t);
  vd::Ref<VoidEventChannelSO> _channel;
  vd::ConfiguredEvent<> OnEventRaised;
  void Respond();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class IntEventListener : public vd::Component {
  VD_TYPE(IntEventListener, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<IntEventListener>& t);
  vd::Ref<IntEventChannelSO> _channel;
  IntEvent OnEventRaised;
  void Respond(int value);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game

namespace vd {
template <>
struct Codec<game::IntEvent> : Codec<ConfiguredEvent<int>> {};
}  // namespace vd
