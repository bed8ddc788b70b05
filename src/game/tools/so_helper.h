// SOHelper: inspector buttons for the events of a data asset, one per event, drawn in an
// overlay window. A press raises the event's handlers with no arguments; an event whose
// handlers need arguments cannot be raised so and writes a warning instead. Asset types list
// their public events here (C++ has no listing of its own); the event channels are listed.
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/multicast.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class SOHelper {
 public:
  struct Event {
    std::string name;
    // The asset is of the listing type.
    std::function<bool(const vd::DataAsset&)> applies;
    // Invokes the handlers (when there are any); false when the handlers need arguments.
    std::function<bool(vd::DataAsset&)> invoke;
  };

  // Lists a public event of T: the handler list `member`.
  template <class T, class... Args>
  static void ListEvent(std::string name, vd::Multicast<Args...> T::*member) {
    Events().push_back({std::move(name), [](const vd::DataAsset& a) { return dynamic_cast<const T*>(&a) != nullptr; },
                        [member](vd::DataAsset& a) {
                          auto& handlers = static_cast<T&>(a).*member;
                          if (!handlers.HasHandlers()) return true;
                          if constexpr (sizeof...(Args) > 0) {
                            return false;
                          } else {
                            handlers.Invoke();
                            return true;
                          }
                        }});
  }

  // The events of the asset's run-time type, in listing order.
  static std::vector<const Event*> EventsOf(const vd::DataAsset& target);
  // What a press of the event's button does; false (after the warning) when it failed.
  static bool Press(vd::DataAsset& target, std::string_view eventName);
  // The warning of a press that failed.
  static std::string FailureText(std::string_view eventName);

  // One overlay button per event of `target`, inside the current overlay window; nothing when
  // `target` is not a T.
  template <class T>
  static void GenerateButtonsForEvents(vd::DataAsset* target) {
    if (!target || !dynamic_cast<T*>(target)) return;
    DrawButtons(*target);
  }

  SOHelper() = delete;

 private:
  static std::vector<Event>& Events();
  static void DrawButtons(vd::DataAsset& target);
};

}  // namespace game
