/*
 * Runs queued functions one at a time, in the order queued, on a single thread. Run and Stop
 * signal _wake. Loop releases the mutex while a function runs, so that function may itself call
 * Run, and signals _idle once the queue is empty.
 */
#include "sdk/analytics/sdk_task.h"

#include "engine/core/log.h"

namespace vd::sdk {

// _thread is declared last, so the mutex, conditions and queue exist before Loop uses them.
BackgroundWorker::BackgroundWorker() : _thread([this] { Loop(); }) {}

BackgroundWorker::~BackgroundWorker() { Stop(); }

void BackgroundWorker::Run(std::function<void()> work) {
  if (!work) return;
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
    _work.push_back(std::move(work));
  }
  _wake.notify_one();
}

void BackgroundWorker::WaitIdle() {
  // The work calling this keeps _busy true, so waiting here would never end.
  if (OnWorkerThread()) return;
  std::unique_lock lock(_mutex);
  _idle.wait(lock, [this] { return _work.empty() && !_busy; });
}

void BackgroundWorker::Stop() {
  {
    std::lock_guard lock(_mutex);
    if (_stopping && !_thread.joinable()) return;
    _stopping = true;
  }
  _wake.notify_one();
  // A thread cannot join itself.
  if (_thread.joinable() && !OnWorkerThread()) _thread.join();
}

void BackgroundWorker::Loop() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _stopping || !_work.empty(); });
    if (_work.empty()) break;  // stopping, with nothing left
    auto work = std::move(_work.front());
    _work.pop_front();
    _busy = true;
    lock.unlock();
    try {
      work();
    } catch (const std::exception& e) {
      Log::Error("Background work failed: {}", e.what());
    } catch (...) {
      Log::Error("Background work failed");
    }
    lock.lock();
    _busy = false;
    if (_work.empty()) _idle.notify_all();
  }
  _idle.notify_all();
}

}  // namespace vd::sdk
