// SdkTask<T>: the result of an asynchronous SDK operation. It ends once (completed with a
// result, faulted with an error text, or cancelled); continuations run either on the SDK's
// background thread or on the main thread at a drain of the frame loop, never inside the call
// that adds them.
//
//   task.ThenInBackground([](const SdkTask<Status>& t) { ... });   // background thread
//   task.ThenOnMainThread([](const SdkTask<Status>& t) { ... });   // main thread, later
#pragma once

#include "engine/jobs/main_thread_queue.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vd::sdk {

enum class TaskEnd { Running, Completed, Faulted, Cancelled };

// One background thread of an SDK, with its queue of work.
class BackgroundWorker {
 public:
  BackgroundWorker();
  ~BackgroundWorker();
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  // Work after Stop() is dropped.
  void Run(std::function<void()> work);
  // Blocks until every queued piece of work has run.
  void WaitIdle();
  // Finishes the work queued so far, then ends the thread.
  void Stop();
  bool OnWorkerThread() const { return std::this_thread::get_id() == _thread.get_id(); }

 private:
  void Loop();
  std::mutex _mutex;
  std::condition_variable _wake, _idle;
  std::deque<std::function<void()>> _work;
  bool _busy = false;
  bool _stopping = false;
  std::thread _thread;
};

// Where continuations go; it outlives the SDK that made it, and drops work once closed.
class TaskHost {
 public:
  TaskHost(MainThreadQueue* queue, BackgroundWorker* worker) : _queue(queue), _worker(worker) {}
  void InBackground(std::function<void()> work) {
    std::lock_guard lock(_mutex);
    if (_worker) _worker->Run(std::move(work));
  }
  void OnMainThread(std::function<void()> work) {
    std::lock_guard lock(_mutex);
    if (_queue) _queue->Post(std::move(work));
  }
  void Close() {
    std::lock_guard lock(_mutex);
    _queue = nullptr;
    _worker = nullptr;
  }

 private:
  std::mutex _mutex;
  MainThreadQueue* _queue;
  BackgroundWorker* _worker;
};

template <class T>
class SdkTask {
 public:
  using Continuation = std::function<void(const SdkTask<T>&)>;

  SdkTask() = default;
  explicit SdkTask(std::shared_ptr<TaskHost> host) : _state(std::make_shared<State>()) {
    _state->host = std::move(host);
  }

  bool IsValid() const { return static_cast<bool>(_state); }
  TaskEnd End() const {
    if (!_state) return TaskEnd::Cancelled;
    std::lock_guard lock(_state->mutex);
    return _state->end;
  }
  bool IsDone() const { return End() != TaskEnd::Running; }
  bool IsCompleted() const { return End() == TaskEnd::Completed; }
  bool IsFaulted() const { return End() == TaskEnd::Faulted; }
  bool IsCancelled() const { return End() == TaskEnd::Cancelled; }
  T Result() const {
    if (!_state) return T{};
    std::lock_guard lock(_state->mutex);
    return _state->result;
  }
  std::string Error() const {
    if (!_state) return "no task";
    std::lock_guard lock(_state->mutex);
    return _state->error;
  }

  void ThenInBackground(Continuation c) { Add(std::move(c), false); }
  void ThenOnMainThread(Continuation c) { Add(std::move(c), true); }

  // --- the SDK's side ---
  void Finish(TaskEnd end, T result = T{}, std::string error = {}) {
    if (!_state || end == TaskEnd::Running) return;
    std::vector<Pending> pending;
    {
      std::lock_guard lock(_state->mutex);
      if (_state->end != TaskEnd::Running) return;
      _state->end = end;
      _state->result = std::move(result);
      _state->error = std::move(error);
      pending.swap(_state->pending);
    }
    for (auto& p : pending) Dispatch(std::move(p));
  }

 private:
  struct Pending {
    Continuation continuation;
    bool mainThread;
  };
  struct State {
    std::mutex mutex;
    TaskEnd end = TaskEnd::Running;
    T result{};
    std::string error;
    std::vector<Pending> pending;
    std::shared_ptr<TaskHost> host;
  };

  void Add(Continuation c, bool mainThread) {
    if (!_state || !c) return;
    {
      std::lock_guard lock(_state->mutex);
      if (_state->end == TaskEnd::Running) {
        _state->pending.push_back({std::move(c), mainThread});
        return;
      }
    }
    Dispatch({std::move(c), mainThread});
  }

  void Dispatch(Pending p) {
    SdkTask<T> self = *this;
    auto work = [self, c = std::move(p.continuation)] { c(self); };
    if (p.mainThread) {
      _state->host->OnMainThread(std::move(work));
    } else {
      _state->host->InBackground(std::move(work));
    }
  }

  std::shared_ptr<State> _state;
};

}  // namespace vd::sdk
