/*
 * Connects a channel asset to reactions configured on the component. While enabled, a listener has
 * its Respond method subscribed to the channel, and Respond forwards the raise, with its value for
 * the int version, to the configured event. A listener without a channel does nothing.
 */
#include "game/core/event_listeners.h"

#include "engine/object/type_builder.h"

namespace game {

void VoidEventListener::Describe(vd::TypeBuilder<VoidEventListener>& t) {
  t.Field("_channel", &VoidEventListener::_channel);
  t.Field("OnEventRaised", &VoidEventListener::OnEventRaised);
  t.Method("Respond", &VoidEventListener::Respond);
}
VD_REGISTER(VoidEventListener)

void VoidEventListener::OnEnable() {
  if (_channel) _channel->OnEventRaised.Add(this, &VoidEventListener::Respond);
}
void VoidEventListener::OnDisable() {
  // The handler is removed from whatever _channel refers to now, so the reference must not change
  // while the listener is enabled, or the old channel keeps calling it.
  if (_channel) _channel->OnEventRaised.Remove(this, &VoidEventListener::Respond);
}
void VoidEventListener::Respond() {
  if (OnEventRaised.HasTargets()) OnEventRaised.Invoke();
}

void IntEventListener::Describe(vd::TypeBuilder<IntEventListener>& t) {
  t.Field("_channel", &IntEventListener::_channel);
  t.Field("OnEventRaised", &IntEventListener::OnEventRaised);
  t.Method("Respond", &IntEventListener::Respond);
}
VD_REGISTER(IntEventListener)

void IntEventListener::OnEnable() {
  if (_channel) _channel->OnEventRaised.Add(this, &IntEventListener::Respond);
}
void IntEventListener::OnDisable() {
  if (_channel) _channel->OnEventRaised.Remove(this, &IntEventListener::Respond);
}
void IntEventListener::Respond(int value) {
  if (OnEventRaised.HasTargets()) OnEventRaised.Invoke(value);
}

}  // namespace game
