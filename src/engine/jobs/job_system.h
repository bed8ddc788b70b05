// Job system: a pool of worker threads that runs parallel-for jobs over N items.
//
//   JobHandle h = JobSystem::Shared().Schedule(count, 1, [&](int i) { out[i] = f(in[i]); });
//   ...                 // the main thread may do other work meanwhile
//   h.Complete();       // the calling thread helps with what is left, then waits
//
// Items are handed out in batches of `batchSize` through atomic counters, one counter per
// participating thread's share of the range, so threads rarely touch the same counter and no
// item costs an allocation or a lock. Every index in [0, count) runs exactly once. The body
// must only touch its own item's output; data it reads must not change until Complete().
//
// A body that throws: the rest of the job is skipped (items not yet started do not run) and
// Complete() rethrows the first exception on the completing thread. Jobs may schedule and
// complete nested jobs from inside a body.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vd {

class JobSystem;

namespace detail {

// One thread's share of the range; on its own cache line so that threads claiming from
// their own shares do not fight over one line.
struct alignas(64) JobSlice {
  std::atomic<int64_t> next{0};
  int64_t end = 0;
};

struct JobState {
  using RunFn = void (*)(JobState& self, int begin, int end);

  RunFn run = nullptr;
  int count = 0;
  int batch = 1;
  int sliceCount = 0;
  std::unique_ptr<JobSlice[]> slices;
  // Items claimed and finished (or skipped after a failure); the job is done at `count`.
  std::atomic<int> finished{0};
  std::atomic<bool> failed{false};
  std::mutex errorMutex;
  std::exception_ptr error;

  virtual ~JobState() = default;
  bool Exhausted() const;
  bool Done() const { return finished.load(std::memory_order_acquire) >= count; }
};

template <class F>
struct JobOf final : JobState {
  explicit JobOf(F&& f) : body(std::move(f)) {}
  F body;

  static void Run(JobState& self, int begin, int end) {
    F& body = static_cast<JobOf&>(self).body;
    for (int i = begin; i < end; ++i) body(i);
  }
};

}  // namespace detail

// A scheduled job. Complete() helps, waits and rethrows a failure of the body; a handle that
// goes away without it completes the job first (and logs a failure instead of throwing).
class JobHandle {
 public:
  JobHandle() = default;
  ~JobHandle();
  JobHandle(JobHandle&& other) noexcept;
  JobHandle& operator=(JobHandle&& other);
  JobHandle(const JobHandle&) = delete;
  JobHandle& operator=(const JobHandle&) = delete;

  // Holds a job that was not completed through this handle yet.
  bool IsValid() const { return _state != nullptr; }
  // Every item has run (or been skipped after a failure); true for an empty handle.
  bool IsDone() const { return !_state || _state->Done(); }
  void Complete();

 private:
  friend class JobSystem;
  JobHandle(JobSystem* system, std::shared_ptr<detail::JobState> state)
      : _system(system), _state(std::move(state)) {}

  JobSystem* _system = nullptr;
  std::shared_ptr<detail::JobState> _state;
};

class JobSystem {
 public:
  // hardware_concurrency - 1, at least 1.
  static int DefaultWorkerCount();
  // The process-wide pool of DefaultWorkerCount() workers, started on first use.
  static JobSystem& Shared();

  // A pool with its own workers; 0 runs every job on the thread that completes it.
  explicit JobSystem(int workerCount = DefaultWorkerCount());
  ~JobSystem();
  JobSystem(const JobSystem&) = delete;
  JobSystem& operator=(const JobSystem&) = delete;

  int WorkerCount() const { return static_cast<int>(_workers.size()); }

  // Runs body(index) for every index in [0, count) on the workers. A batch size below 1 is
  // taken as 1; a negative count as 0. The body is moved into the job.
  template <class F>
  JobHandle Schedule(int count, int batchSize, F body) {
    using Body = std::decay_t<F>;
    static_assert(std::is_invocable_v<Body&, int>, "a job body takes the item index");
    auto state = std::make_shared<detail::JobOf<Body>>(std::move(body));
    state->run = &detail::JobOf<Body>::Run;
    return Submit(std::move(state), count, batchSize);
  }

  // Schedule and Complete in one call.
  template <class F>
  void ParallelFor(int count, int batchSize, F&& body) {
    JobHandle h = Schedule(count, batchSize, std::forward<F>(body));
    h.Complete();
  }

 private:
  friend class JobHandle;

  JobHandle Submit(std::shared_ptr<detail::JobState> state, int count, int batchSize);
  void CompleteJob(detail::JobState& job);
  void Participate(detail::JobState& job, int startSlice);
  std::shared_ptr<detail::JobState> TakeJob(uint64_t& seen, bool& stop);
  void DropExhausted();
  void WorkerMain(int index);

  std::vector<std::thread> _workers;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::shared_ptr<detail::JobState>> _queue;  // jobs with unclaimed items
  std::atomic<uint64_t> _submitted{0};                   // jobs ever queued; workers spin on it
  int _sleeping = 0;
  bool _stop = false;
};

}  // namespace vd
