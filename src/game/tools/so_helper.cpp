/*
 * Keeps one list of events, filled on first use, and picks the entries that fit an asset by
 * testing its run-time type; a button press looks its event up by name in that selection and
 * invokes it.
 */
#include "game/tools/so_helper.h"

#include "engine/core/log.h"
#include "game/core/event_channels.h"

#include <imgui.h>

namespace game {
namespace {

void ListChannelEvents() {
  SOHelper::ListEvent("OnEventRaised", &VoidEventChannelSO::OnEventRaised);
  SOHelper::ListEvent("OnEventRaised", &BoolEventChannelSO::OnEventRaised);
  SOHelper::ListEvent("OnEventRaised", &IntEventChannelSO::OnEventRaised);
  SOHelper::ListEvent("OnEventRaised", &ObjectEventChannelSO::OnEventRaised);
  SOHelper::ListEvent("OnEventRaised", &TransformEventChannelSO::OnEventRaised);
  SOHelper::ListEvent("OnEventRaised", &InputEventChannelSO::OnEventRaised);
  SOHelper::ListEvent("OnLoadingRequested", &LoadEventChannelSO::OnLoadingRequested);
  SOHelper::ListEvent("OnLoadingRequested", &LoadSceneAssetEventChannelSO::OnLoadingRequested);
  SOHelper::ListEvent("OnEventRaised", &FadeChannelSO::OnEventRaised);
}

}  // namespace

std::vector<SOHelper::Event>& SOHelper::Events() {
  static std::vector<Event> events;
  static bool listed = false;
  if (!listed) {
    // Set before the listing, because ListEvent calls Events() itself; set after it, the calls
    // would recurse without end.
    listed = true;
    ListChannelEvents();
  }
  return events;
}

std::vector<const SOHelper::Event*> SOHelper::EventsOf(const vd::DataAsset& target) {
  std::vector<const Event*> out;
  for (const Event& e : Events()) {
    // Points into the shared list: a later ListEvent that makes it grow leaves these pointers
    // dangling, so use them at once.
    if (e.applies(target)) out.push_back(&e);
  }
  return out;
}

std::string SOHelper::FailureText(std::string_view eventName) {
  return "Event '" + std::string(eventName) +
         "' requires some arguments which weren't provided. Delegate cannot be invoked directly from UI.";
}

bool SOHelper::Press(vd::DataAsset& target, std::string_view eventName) {
  for (const Event* e : EventsOf(target)) {
    if (e->name != eventName) continue;
    const bool ok = e->invoke(target);
    if (!ok) vd::Log::Warning("{}", FailureText(eventName));
    return ok;
  }
  // No event of that name for this asset: false, without a warning.
  return false;
}

void SOHelper::DrawButtons(vd::DataAsset& target) {
  // Two assets in one window can have buttons of the same name; the id keeps them apart.
  ImGui::PushID(target.InstanceId());
  for (const Event* e : EventsOf(target)) {
    if (ImGui::Button(e->name.c_str())) Press(target, e->name);
  }
  ImGui::PopID();
}

}  // namespace game
