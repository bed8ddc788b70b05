// The answers of the services to the screens. A callback may be tied to the component that
// asked (its screen): once that component is gone, calling it does nothing, so an answer that
// arrives after a reload never reaches a destroyed screen. An empty callback does nothing.
#pragma once

#include "engine/object/component.h"
#include "engine/object/handle.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace game {

template <class... A>
class OwnedCallback {
 public:
  OwnedCallback() = default;
  template <class F,
            class = std::enable_if_t<std::is_invocable_v<F&, A...> && !std::is_same_v<std::decay_t<F>, OwnedCallback>>>
  OwnedCallback(F f) : _fn(std::move(f)) {}
  template <class F>
  OwnedCallback(const vd::Component* owner, F f)
      : _fn(std::move(f)), _owner(const_cast<vd::Component*>(owner)), _owned(owner != nullptr) {}

  bool IsSet() const { return static_cast<bool>(_fn); }
  bool OwnerGone() const { return _owned && !_owner; }
  void operator()(A... args) const {
    if (!_fn || OwnerGone()) return;
    _fn(args...);
  }

 private:
  std::function<void(A...)> _fn;
  vd::Ref<vd::Component> _owner;
  bool _owned = false;
};

using ServiceCallback = OwnedCallback<>;

// How a rewarded request ended. Exactly one answer per request: granted after the
// advertisement was watched to its end; otherwise nothing is granted.
enum class RewardedResult { Granted, NotAvailable, DisplayFailed, ClosedEarly };
const char* RewardedResultName(RewardedResult result);

using RewardedCallback = OwnedCallback<RewardedResult>;

}  // namespace game
