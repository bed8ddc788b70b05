/*
 * Holds waiting tasks in one unsorted list under a mutex; a drain moves the due ones out, sorts
 * them and runs them unlocked.
 */
#include "engine/jobs/main_thread_queue.h"

#include "engine/core/log.h"

#include <algorithm>
#include <exception>

namespace vd {

void MainThreadQueue::PostAfter(double realSeconds, Task task) {
  if (!task) return;
  std::lock_guard lock(_mutex);
  _items.push_back({Now() + std::max(0.0, realSeconds), _nextOrder++, std::move(task)});
}

int MainThreadQueue::Drain() {
  std::vector<Item> due;
  {
    std::lock_guard lock(_mutex);
    double now = Now();
    // Waiting tasks go to the front: with now at 5, dues 4, 7, 5 keep 7 and move out 4 and 5.
    auto split = std::stable_partition(_items.begin(), _items.end(), [now](const Item& i) { return i.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(_items.end()));
    _items.erase(split, _items.end());
  }
  std::sort(due.begin(), due.end(),
            [](const Item& a, const Item& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (Item& item : due) {
    try {
      item.task();
    } catch (const std::exception& e) {
      Log::Error("A main-thread task failed: {}", e.what());
    } catch (...) {
      Log::Error("A main-thread task failed");
    }
  }
  return static_cast<int>(due.size());
}

int MainThreadQueue::Pending() const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(_items.size());
}

void MainThreadQueue::Clear() {
  // Outlives the lock, so captured objects are destroyed unlocked and a destructor that posts a
  // task does not deadlock on _mutex.
  std::vector<Item> dropped;
  {
    std::lock_guard lock(_mutex);
    dropped.swap(_items);
  }
}

}  // namespace vd
