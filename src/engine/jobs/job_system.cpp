#include "engine/jobs/job_system.h"

#include "engine/core/log.h"

#include <algorithm>
#include <chrono>

namespace vd {
namespace {

using detail::JobSlice;
using detail::JobState;

// More shares than this buys nothing but cache lines.
constexpr int kMaxSlices = 64;
// Workers spin this long after a job before they sleep: jobs often come in quick succession
// (one per fighter per frame), and waking a sleeping thread costs more than a small job.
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

// Takes batches from the front of a share; false when it is empty. From its own share a
// thread bites off a quarter of what is left (at least one batch), so that it claims a few
// dozen times per job instead of once per batch while the shares still even out at the end.
bool ClaimFront(JobSlice& s, uint32_t batch, bool own, uint32_t& begin, uint32_t& end) {
  uint64_t r = s.range.load(std::memory_order_relaxed);
  for (;;) {
    uint32_t b = JobSlice::Begin(r), e = JobSlice::End(r);
    if (b >= e) return false;
    uint32_t take = batch;
    if (own) {
      uint32_t batches = (e - b + batch - 1) / batch;
      take = std::max<uint32_t>(1, batches / 4) * batch;
    }
    uint32_t nb = e - b > take ? b + take : e;
    if (s.range.compare_exchange_weak(r, JobSlice::Pack(nb, e), std::memory_order_relaxed)) {
      begin = b;
      end = nb;
      return true;
    }
  }
}

}  // namespace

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

JobHandle::JobHandle(JobHandle&& other) noexcept : _system(other._system), _state(std::move(other._state)) {}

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
  std::shared_ptr<JobState> state = std::move(_state);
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
  _hazards = std::make_unique<Hazard[]>(static_cast<size_t>(std::max(1, workerCount)));
  _workers.reserve(static_cast<size_t>(workerCount));
  for (int i = 0; i < workerCount; ++i) _workers.emplace_back([this, i] { WorkerMain(i); });
}

JobSystem::~JobSystem() {
  _stop.store(true);
  _submitted.fetch_add(1);
  _submitted.notify_all();
  for (auto& w : _workers) w.join();
}

JobHandle JobSystem::Submit(std::shared_ptr<JobState> state, int count, int batchSize) {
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
  state->slices = std::make_unique<JobSlice[]>(static_cast<size_t>(slices));
  for (int s = 0; s < slices; ++s) {
    int64_t b0 = batches * s / slices;
    int64_t b1 = batches * (s + 1) / slices;
    state->slices[s].range.store(JobSlice::Pack(static_cast<uint32_t>(b0 * batchSize),
                                                static_cast<uint32_t>(std::min<int64_t>(b1 * batchSize, count))),
                                 std::memory_order_relaxed);
  }

  if (!_workers.empty() && slices > 1) {
    state->sequence = _sequence.fetch_add(1, std::memory_order_relaxed) + 1;
    state->published = true;
    _current.store(state.get(), std::memory_order_seq_cst);
    _submitted.fetch_add(1, std::memory_order_seq_cst);
    // Spinning workers see the counter move; only sleeping ones need the kernel. Waking one
    // costs the caller a system call, so it wakes one and each woken worker wakes the next.
    if (_sleeping.load(std::memory_order_seq_cst) > 0) _submitted.notify_one();
  }
  return JobHandle(this, std::move(state));
}

void JobSystem::Participate(JobState& job, int ownSlice) {
  const int n = job.sliceCount;
  if (n == 0) return;
  const uint32_t batch = static_cast<uint32_t>(job.batch);
  JobSlice& own = job.slices[ownSlice % n];
  int claimed = 0;
  auto run = [&](uint32_t b, uint32_t e) {
    claimed += static_cast<int>(e - b);
    // After a failure the remaining items are still claimed, so that the count adds up, but
    // they do not run.
    if (job.failed.load(std::memory_order_relaxed)) return;
    try {
      job.run(job, static_cast<int>(b), static_cast<int>(e));
    } catch (...) {
      std::lock_guard lock(job.errorMutex);
      if (!job.error) job.error = std::current_exception();
      job.failed.store(true, std::memory_order_relaxed);
    }
  };

  for (;;) {
    uint32_t b, e;
    if (ClaimFront(own, batch, true, b, e)) {
      run(b, e);
      continue;
    }
    // The own share is empty: steal from the next share that has work. Looking at every
    // share for the fullest would cost a cache miss per share for every steal.
    JobSlice* victim = nullptr;
    uint32_t most = 0;
    for (int k = 1; k < n && !victim; ++k) {
      JobSlice& other = job.slices[(ownSlice + k) % n];
      if (uint32_t left = other.Remaining(); left > 0) {
        most = left;
        victim = &other;
      }
    }
    if (!victim) break;
    if (most <= batch) {
      if (ClaimFront(*victim, batch, false, b, e)) run(b, e);
      continue;
    }
    uint64_t r = victim->range.load(std::memory_order_relaxed);
    uint32_t vb = JobSlice::Begin(r), ve = JobSlice::End(r);
    if (ve <= vb + batch) continue;
    // Split on a batch boundary (shares start on one), leaving the front to the owner.
    uint32_t batches = (ve - vb + batch - 1) / batch;
    uint32_t mid = vb + (batches + 1) / 2 * batch;
    if (!victim->range.compare_exchange_strong(r, JobSlice::Pack(vb, mid), std::memory_order_relaxed)) continue;
    // Publish the stolen part as the own share, so that others can steal from it in turn.
    // Threads outside the pool share slot 0; when another one filled it meanwhile, the stolen
    // part stays private.
    uint64_t emptied = own.range.load(std::memory_order_relaxed);
    if (JobSlice::Begin(emptied) >= JobSlice::End(emptied) &&
        own.range.compare_exchange_strong(emptied, JobSlice::Pack(mid, ve), std::memory_order_relaxed)) {
      continue;
    }
    for (uint32_t x = mid; x < ve; x += batch) run(x, std::min(x + batch, ve));
  }

  if (claimed > 0) {
    int before = job.finished.fetch_add(claimed, std::memory_order_acq_rel);
    if (before + claimed >= job.count) job.finished.notify_all();
  }
}

void JobSystem::CompleteJob(JobState& job) {
  if (!job.Done()) {
    Participate(job, t_slice);
    // What is left was claimed by other threads and is running now; it ends soon.
    for (int spin = 0; spin < 2000 && !job.Done(); ++spin) CpuRelax();
    for (;;) {
      int f = job.finished.load(std::memory_order_acquire);
      if (f >= job.count) break;
      job.finished.wait(f, std::memory_order_acquire);
    }
  }
  if (!job.published) return;
  // No new worker may join once it is unpublished; those inside leave as soon as they find
  // nothing left to claim. Only then may the job go away.
  JobState* expected = &job;
  _current.compare_exchange_strong(expected, nullptr, std::memory_order_seq_cst);
  for (size_t w = 0; w < _workers.size(); ++w) {
    while (_hazards[w].job.load(std::memory_order_seq_cst) == &job) CpuRelax();
  }
  job.published = false;
}

JobState* JobSystem::TakeJob(Hazard& hazard, uint32_t& seen, uint64_t& lastJoined) {
  auto spinUntil = std::chrono::steady_clock::now() + kSpinTime;
  for (int i = 0;; ++i) {
    uint32_t now = _submitted.load(std::memory_order_seq_cst);
    if (now != seen) {
      seen = now;
      JobState* job = _current.load(std::memory_order_seq_cst);
      if (job) {
        // Announce, then check it is still published: its completer waits for the announcement
        // to go before it lets the job go. The announcement is an exchange, not a store: the
        // check below must not be seen before it, and a read-modify-write keeps that order
        // even where a store-release and a load-acquire are let pass each other (qemu runs
        // arm64's that way on x86-64, and a late worker then ran on a freed job).
        hazard.job.exchange(job, std::memory_order_seq_cst);
        if (_current.load(std::memory_order_seq_cst) == job && job->sequence > lastJoined) {
          lastJoined = job->sequence;
          return job;
        }
        hazard.job.store(nullptr, std::memory_order_seq_cst);
      }
      spinUntil = std::chrono::steady_clock::now() + kSpinTime;
      continue;
    }
    if (_stop.load()) return nullptr;
    if ((i & 63) != 63 || std::chrono::steady_clock::now() < spinUntil) {
      CpuRelax();
      continue;
    }
    // Nothing came while spinning: sleep until a job is published. The counter is read again
    // after announcing the sleep, so a job published in between is not missed.
    _sleeping.fetch_add(1, std::memory_order_seq_cst);
    if (_submitted.load(std::memory_order_seq_cst) == seen && !_stop.load()) _submitted.wait(seen);
    _sleeping.fetch_sub(1, std::memory_order_seq_cst);
    spinUntil = std::chrono::steady_clock::now() + kSpinTime;
  }
}

void JobSystem::WorkerMain(int index) {
  t_slice = index + 1;
  Hazard& hazard = _hazards[static_cast<size_t>(index)];
  uint32_t seen = 0;
  uint64_t lastJoined = 0;
  while (JobState* job = TakeJob(hazard, seen, lastJoined)) {
    if (_sleeping.load(std::memory_order_relaxed) > 0 && !job->Done()) _submitted.notify_one();
    Participate(*job, t_slice);
    hazard.job.store(nullptr, std::memory_order_seq_cst);
  }
}

}  // namespace vd
