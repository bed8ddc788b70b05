/*
 * Keeps pending calls in one list and runs those that are due by method name. Each call holds a
 * reference, which tells whether the target still lives, and a raw pointer, which is only
 * compared, so that calls can be matched by target even after the reference has emptied.
 */
#include "engine/routine/delayed_calls.h"

#include "engine/core/log.h"
#include "engine/object/component.h"
#include "engine/object/scene_object.h"
#include "engine/time/clock.h"

#include <algorithm>
#include <exception>

namespace vd {

void DelayedCalls::Schedule(Component* target, std::string_view method, float delay) {
  _calls.push_back(
      {Ref<Component>(target), target, std::string(method), _clock.Now() + delay, _clock.Frame(), _order++});
}

void DelayedCalls::Cancel(const Component* target, std::string_view method) {
  std::erase_if(_calls, [&](const Call& c) { return c.raw == target && c.method == method; });
}

void DelayedCalls::CancelAll(const Component* target) {
  std::erase_if(_calls, [&](const Call& c) { return c.raw == target; });
}

bool DelayedCalls::IsPending(const Component* target, std::string_view method) const {
  for (auto& c : _calls) {
    if (c.raw == target && c.method == method && c.target) return true;
  }
  return false;
}

void DelayedCalls::RunDue(double now, unsigned long long frame) {
  std::erase_if(_calls, [](const Call& c) { return !c.target; });
  if (_calls.empty()) return;
  std::vector<Call> due;
  for (auto& c : _calls) {
    // The frame test makes even a call with zero delay wait for a later frame.
    if (c.frame < frame && c.due <= now) due.push_back(c);
  }
  if (due.empty()) return;
  // The due calls leave the list before any of them runs, so a method that schedules itself again
  // adds to _calls without disturbing the loop below.
  std::erase_if(_calls, [&](const Call& c) { return c.frame < frame && c.due <= now; });
  std::stable_sort(due.begin(), due.end(),
                   [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (auto& c : due) {
    Component* target = c.target.Get();
    // An earlier call of this batch may have destroyed the target.
    if (!target) continue;
    try {
      target->CallByName(c.method);
    } catch (const std::exception& e) {
      Log::Error("Delayed call '{}' of {} on '{}' failed: {}", c.method, target->TypeName(), target->GetObject().Name(),
                 e.what());
    }
  }
}

}  // namespace vd
