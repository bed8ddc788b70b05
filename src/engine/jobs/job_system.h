// Job system: a pool of worker threads that runs parallel-for jobs over N items.
//
//   JobHandle h = JobSystem::Shared().Schedule(count, 1, [&](int i) { out[i] = f(in[i]); });
//   ...                 // the main thread may do other work meanwhile
//   h.Complete();       // the calling thread helps with what is left, then waits
//
// Every participating thread owns a share of the range (one atomic word on its own cache
// line) and claims batches of `batchSize` items from its front; from its own share it bites
// off a quarter of what is left, never less than a batch, so the bites shrink toward the end.
// A thread whose share ran dry steals the back half of another share. Threads
// rarely touch the same word, and no item costs an allocation or a lock. Every index in
// [0, count) runs exactly once. The body must only touch its own item's output; data it reads
// must not change until Complete().
//
// Workers join the latest scheduled job without a lock (a published pointer guarded by one
// hazard slot per worker); when jobs are scheduled from several threads at once, an older job
// loses the workers that have not joined it yet, and its completer does what is left.
// Workers spin briefly after a job, then sleep; a sleeping pool is woken one worker at a
// time, each waking the next while work is left.
//
// A body that throws: the rest of the job is skipped (items not yet started do not run) and
// Complete() rethrows the first exception on the completing thread. Jobs may schedule and
// complete nested jobs from inside a body. Complete every job before its pool goes away.
#pragma once

#include <atomic>
#include <cstdint>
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

// One thread's share of the range, [begin, end) packed in one word, on its own cache line so
// that threads claiming from their own shares do not fight over one line. The owner claims
// from the front; a thread whose share ran dry steals the back half of another share and makes
// it its own.
struct alignas(64) JobSlice {
  std::atomic<uint64_t> range{0};

  static uint64_t Pack(uint32_t begin, uint32_t end) { return static_cast<uint64_t>(begin) << 32 | end; }
  static uint32_t Begin(uint64_t r) { return static_cast<uint32_t>(r >> 32); }
  static uint32_t End(uint64_t r) { return static_cast<uint32_t>(r); }
  uint32_t Remaining() const {
    uint64_t r = range.load(std::memory_order_relaxed);
    return End(r) > Begin(r) ? End(r) - Begin(r) : 0;
  }
};

struct JobState {
  using RunFn = void (*)(JobState& self, int begin, int end);

  RunFn run = nullptr;
  uint64_t sequence = 0;  // order of submission; a worker joins each job once
  bool published = false;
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
  JobHandle(JobSystem* system, std::shared_ptr<detail::JobState> state) : _system(system), _state(std::move(state)) {}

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

  struct alignas(64) Hazard {
    std::atomic<detail::JobState*> job{nullptr};
  };

  JobHandle Submit(std::shared_ptr<detail::JobState> state, int count, int batchSize);
  void CompleteJob(detail::JobState& job);
  void Participate(detail::JobState& job, int ownSlice);
  detail::JobState* TakeJob(Hazard& hazard, uint32_t& seen, uint64_t& lastJoined);
  void WorkerMain(int index);

  std::vector<std::thread> _workers;
  std::unique_ptr<Hazard[]> _hazards;                            // per worker: the job it is in, so it outlives them
  alignas(64) std::atomic<detail::JobState*> _current{nullptr};  // the latest job, for joining
  std::atomic<uint64_t> _sequence{0};
  alignas(64) std::atomic<uint32_t> _submitted{0};  // jobs ever published; sleepers wait on it
  std::atomic<int> _sleeping{0};
  std::atomic<bool> _stop{false};
};

}  // namespace vd
