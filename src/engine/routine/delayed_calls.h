// Delayed calls by method name: a component's method registered under a name runs after a
// delay in game time (frame phase 7). Deactivating the object does not cancel it; destroying
// it, a cancel by name and the unload of its scene do.
#pragma once

#include "engine/object/handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace vd {

class Component;
class FrameClock;

class DelayedCalls {
 public:
  // Delays are counted on `clock`'s game time.
  explicit DelayedCalls(const FrameClock& clock) : _clock(clock) {}

  void Schedule(Component* target, std::string_view method, float delay);
  void Cancel(const Component* target, std::string_view method);
  void CancelAll(const Component* target);
  bool IsPending(const Component* target, std::string_view method) const;
  // Calls that are due: their delay has passed and they were scheduled in an earlier frame.
  void RunDue(double now, unsigned long long frame);
  int Count() const { return static_cast<int>(_calls.size()); }

 private:
  struct Call {
    Ref<Component> target;
    const Component* raw;
    std::string method;
    double due;
    unsigned long long frame;
    unsigned long long order;
  };
  const FrameClock& _clock;
  std::vector<Call> _calls;
  unsigned long long _order = 0;
};

}  // namespace vd
