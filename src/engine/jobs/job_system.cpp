#include "engine/jobs/job_system.h"

#include "engine/core/log.h"

#include <algorithm>
#include <chrono>

namespace vd {
namespace {

// More shares than this buys nothing but cache lines.
constexpr int kMaxSlices = 64;
// Workers spin this long after a job before they sleep: jobs often come in quick succession
// (one per fighter per frame), and waking a sleeping thread costs more than the job itself.
constexpr auto kSpinTime = std::chrono::microseconds(100);

// Share a thread starts claiming from: 0 for threads outside the pool, worker index + 1 inside.
thread_local int t_slice = 0;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

namespace detail {
bool JobState::Exhausted() const {
  for (int s = 0; s < sliceCount; ++s) {
    if (slices[s].next.load(std::memory_order_relaxed) < slices[s].end) return false;
  }
  return true;
}
}  // namespace detail

// --- handle ---------------------------------------------------------------------------------

JobHandle::~JobHandle() {
  if (!_state) return;
  try {
    Complete();
  } catch (const std::exception& e) {
    Log::Error("A job failed and nobody completed it: {}", e.what());
  } catch (...) {
    Log::Error("A job failed and nobody completed it");
  }
}

JobHandle::JobHandle(JobHandle&& other) noexcept
    : _system(other._system), _state(std::move(other._state)) {}

JobHandle& JobHandle::operator=(JobHandle&& other) {
  if (this != &other) {
    Complete();
    _system = other._system;
    _state = std::move(other._state);
  }
  return *this;
}

void JobHandle::Complete() {
  if (!_state) return;
  std::shared_ptr<detail::JobState> state = std::move(_state);
  _system->CompleteJob(*state);
  if (state->error) std::rethrow_exception(state->error);
}

// --- pool -----------------------------------------------------------------------------------

int JobSystem::DefaultWorkerCount() {
  int hw = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, hw - 1);
}

JobSystem& JobSystem::Shared() {
  static JobSystem shared;
  return shared;
}

JobSystem::JobSystem(int workerCount) {
  workerCount = std::max(0, workerCount);
  _workers.reserve(static_cast<size_t>(workerCount));
  for (int i = 0; i < workerCount; ++i) _workers.emplace_back([this, i] { WorkerMain(i); });
}

JobSystem::~JobSystem() {
  {
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  _wake.notify_all();
  for (auto& w : _workers) w.join();
}

JobHandle JobSystem::Submit(std::shared_ptr<detail::JobState> state, int count, int batchSize) {
  if (count < 0) {
    Log::Warning("Job scheduled over {} items: nothing runs", count);
    count = 0;
  }
  if (batchSize < 1) {
    Log::Warning("Job scheduled with batch size {}: taken as 1", batchSize);
    batchSize = 1;
  }
  state->count = count;
  state->batch = batchSize;
  if (count == 0) return JobHandle(this, std::move(state));

  // Shares are whole batches, so every claim but the last of a share is a full batch.
  const int64_t batches = (static_cast<int64_t>(count) + batchSize - 1) / batchSize;
  const int slices = static_cast<int>(std::min<int64_t>({WorkerCount() + 1, batches, kMaxSlices}));
  state->sliceCount = slices;
  state->slices = std::make_unique<detail::JobSlice[]>(static_cast<size_t>(slices));
  for (int s = 0; s < slices; ++s) {
    int64_t b0 = batches * s / slices;
    int64_t b1 = batches * (s + 1) / slices;
    state->slices[s].next.store(b0 * batchSize, std::memory_order_relaxed);
    state->slices[s].end = std::min<int64_t>(b1 * batchSize, count);
  }

  if (!_workers.empty()) {
    bool wake;
    {
      std::lock_guard lock(_mutex);
      _queue.push_back(state);
      _submitted.fetch_add(1, std::memory_order_release);
      wake = _sleeping > 0;
    }
    if (wake) _wake.notify_all();
  }
  return JobHandle(this, std::move(state));
}

void JobSystem::Participate(detail::JobState& job, int startSlice) {
  const int n = job.sliceCount;
  const int64_t batch = job.batch;
  int claimed = 0;
  for (int k = 0; k < n; ++k) {
    detail::JobSlice& s = job.slices[(startSlice + k) % n];
    while (s.next.load(std::memory_order_relaxed) < s.end) {
      int64_t b = s.next.fetch_add(batch, std::memory_order_relaxed);
      if (b >= s.end) break;
      int64_t e = std::min(b + batch, s.end);
      claimed += static_cast<int>(e - b);
      // After a failure the remaining items are still claimed, so that the count adds up,
      // but they do not run.
      if (job.failed.load(std::memory_order_relaxed)) continue;
      try {
        job.run(job, static_cast<int>(b), static_cast<int>(e));
      } catch (...) {
        std::lock_guard lock(job.errorMutex);
        if (!job.error) job.error = std::current_exception();
        job.failed.store(true, std::memory_order_relaxed);
      }
    }
  }
  if (claimed > 0) {
    int before = job.finished.fetch_add(claimed, std::memory_order_acq_rel);
    if (before + claimed >= job.count) job.finished.notify_all();
  }
}

void JobSystem::CompleteJob(detail::JobState& job) {
  if (job.Done()) return;
  Participate(job, t_slice);
  if (!_workers.empty()) DropExhausted();
  // What is left was claimed by other threads and is running now; it ends soon.
  for (int spin = 0; spin < 2000 && !job.Done(); ++spin) CpuRelax();
  for (;;) {
    int f = job.finished.load(std::memory_order_acquire);
    if (f >= job.count) break;
    job.finished.wait(f, std::memory_order_acquire);
  }
}

void JobSystem::DropExhausted() {
  std::lock_guard lock(_mutex);
  std::erase_if(_queue, [](const std::shared_ptr<detail::JobState>& j) { return j->Exhausted(); });
}

std::shared_ptr<detail::JobState> JobSystem::TakeJob(uint64_t& seen, bool& stop) {
  auto until = std::chrono::steady_clock::now() + kSpinTime;
  for (int i = 0; _submitted.load(std::memory_order_acquire) == seen; ++i) {
    CpuRelax();
    if ((i & 63) == 63 && std::chrono::steady_clock::now() > until) break;
  }
  std::unique_lock lock(_mutex);
  for (;;) {
    std::erase_if(_queue, [](const std::shared_ptr<detail::JobState>& j) { return j->Exhausted(); });
    if (!_queue.empty()) {
      seen = _submitted.load(std::memory_order_relaxed);
      return _queue.front();
    }
    if (_stop) {
      stop = true;
      return nullptr;
    }
    seen = _submitted.load(std::memory_order_relaxed);
    ++_sleeping;
    _wake.wait(lock, [&] { return _stop || _submitted.load(std::memory_order_relaxed) != seen; });
    --_sleeping;
  }
}

void JobSystem::WorkerMain(int index) {
  t_slice = index + 1;
  uint64_t seen = 0;
  for (;;) {
    bool stop = false;
    std::shared_ptr<detail::JobState> job = TakeJob(seen, stop);
    if (stop) return;
    Participate(*job, t_slice);
  }
}

}  // namespace vd
