// MainThreadQueue: work handed to the main thread, from any thread. The frame loop drains it
// in phase 7; a task never runs inside the call that posted it. Tasks run in the order of
// their due time on the real clock, then of posting; a task posted while the queue drains
// waits for the next drain. An exception escaping a task is logged and ends that task only.
//
//   queue.Post([] { ... });               // at the next drain
//   queue.PostAfter(1.5, [] { ... });     // at the first drain 1.5 s of real time from now
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace vd {

class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  // Both are safe from any thread. "Now" is the real time the frame loop last gave the queue.
  void Post(Task task) { PostAfter(0.0, std::move(task)); }
  void PostAfter(double realSeconds, Task task);

  // The frame loop's real time, set at the start of every frame.
  void SetNow(double realNow) { _now.store(realNow, std::memory_order_relaxed); }
  double Now() const { return _now.load(std::memory_order_relaxed); }

  // Main thread: runs the due tasks posted before this call; returns how many ran.
  int Drain();
  int Pending() const;
  // Drops every waiting task (the engine shuts down).
  void Clear();

 private:
  struct Item {
    double due;
    uint64_t order;
    Task task;
  };
  mutable std::mutex _mutex;
  std::vector<Item> _items;
  uint64_t _nextOrder = 0;
  std::atomic<double> _now{0.0};
};

}  // namespace vd
