/*
 * Runs parallel loops on pools with no workers, with three, and on the shared one, and checks that
 * every index is visited exactly once, mostly by counting visits per index. Further tests cover
 * the life of a JobHandle: Complete or the end of the handle waits for the job, and an exception
 * from a body comes out of Complete or, if nobody calls it, goes to the log. The last tests put
 * load on one pool from several threads and with thousands of short jobs.
 */
#include "engine/core/log.h"
#include "engine/jobs/job_system.h"
#include "fixtures/skinning_data.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using vd::JobHandle;
using vd::JobSystem;

// Runs a parallel-for and returns how often each index was visited.
std::vector<int> Visits(JobSystem& jobs, int count, int batch) {
  // The counters are atomic so that an index run twice by two threads shows as 2 instead of being
  // lost in a race. Relaxed order is enough, since they are read only after ParallelFor has
  // returned. The size is at least 1 here and at least 0 for the result, so a negative count never
  // turns into a huge size_t.
  auto visits = std::make_unique<std::atomic<int>[]>(static_cast<size_t>(std::max(count, 1)));
  jobs.ParallelFor(count, batch,
                   [&](int i) { visits[static_cast<size_t>(i)].fetch_add(1, std::memory_order_relaxed); });
  std::vector<int> out(static_cast<size_t>(std::max(count, 0)));
  for (size_t i = 0; i < out.size(); ++i) out[i] = visits[i].load();
  return out;
}

struct Pools {
  JobSystem none{0};
  JobSystem three{3};
};

// The pools are built on first use and then kept for all tests, so a test also runs on workers
// that have already served earlier jobs.
Pools& TestPools() {
  static Pools p;
  return p;
}

TEST(JobSystem, EveryIndexRunsExactlyOnce) {
  struct Case {
    int count;
    int batch;
  };
  // The pairs sit around the edges of splitting into batches: 16 by 16 is one full batch, 17 by 16
  // leaves a last batch of one, 100 by 1000 has a batch larger than the job, and 100003 by 100
  // leaves a remainder of 3.
  const Case cases[] = {{1, 1},    {2, 1},     {7, 3},     {15, 1},     {16, 16},     {17, 16},
                        {100, 1},  {100, 7},   {100, 64},  {100, 1000}, {1000, 1},    {1500, 1},
                        {1500, 4}, {4096, 33}, {65536, 1}, {65536, 16}, {100003, 100}};
  std::vector<std::pair<const char*, JobSystem*>> pools = {
      {"no workers", &TestPools().none}, {"three workers", &TestPools().three}, {"shared", &JobSystem::Shared()}};
  for (auto& [poolName, pool] : pools) {
    for (const Case& c : cases) {
      // Several rounds: a claim race shows up as a double or missing visit only now and then.
      for (int round = 0; round < 5; ++round) {
        std::vector<int> v = Visits(*pool, c.count, c.batch);
        int wrong = 0;
        for (int x : v) wrong += x != 1;
        ASSERT_EQ(wrong, 0) << poolName << ": count " << c.count << ", batch " << c.batch << ", round " << round;
      }
    }
  }
}

TEST(JobSystem, SharedPoolIsSizedToTheMachine) {
  int hw = static_cast<int>(std::thread::hardware_concurrency());
  // One hardware thread is left for the caller, so 8 threads give 7 workers. hardware_concurrency
  // may answer 0 when it doesn't know; the lower bound then still gives one worker.
  EXPECT_EQ(JobSystem::Shared().WorkerCount(), std::max(1, hw - 1));
}

TEST(JobSystem, ScheduleReturnsAtOnceAndCompleteWaits) {
  JobSystem& jobs = TestPools().three;
  // The buffer is declared before the handle, so it outlives the job even if the test leaves
  // early: the handle goes first and waits. The bodies need no lock, as each writes only its own
  // element.
  std::vector<int> out(5000, 0);
  JobHandle h = jobs.Schedule(5000, 1, [&](int i) { out[static_cast<size_t>(i)] = i * 2; });
  EXPECT_TRUE(h.IsValid());
  h.Complete();
  // Complete lets go of the job, and a handle without a job counts as done.
  EXPECT_FALSE(h.IsValid());
  EXPECT_TRUE(h.IsDone());
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], i * 2);
  h.Complete();  // a second completion is a no-op
}

TEST(JobSystem, AHandleLeftUncompletedCompletesWhenItGoes) {
  std::vector<int> out(3000, 0);
  {
    // The closing brace is the only wait here. If the handle's destructor didn't complete the job,
    // the loop below would read elements still being written.
    JobHandle h = TestPools().three.Schedule(3000, 1, [&](int i) { out[static_cast<size_t>(i)] = 1; });
  }
  for (int x : out) ASSERT_EQ(x, 1);
}

TEST(JobSystem, EmptyAndInvalidRanges) {
  JobSystem& jobs = TestPools().three;
  // A plain int will do as the counter, because neither the empty nor the negative range may run
  // the body at all.
  int calls = 0;
  JobHandle h = jobs.Schedule(0, 1, [&](int) { ++calls; });
  EXPECT_TRUE(h.IsDone());
  h.Complete();
  EXPECT_EQ(calls, 0);

  vd::LogCapture log;
  jobs.ParallelFor(-5, 1, [&](int) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "-5 items"), 1);

  // A batch size of 0 is warned about, but unlike a negative count it doesn't cancel the work: all
  // 50 indices still run once.
  std::vector<int> v = Visits(jobs, 50, 0);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "batch size 0"), 1);
  for (int x : v) EXPECT_EQ(x, 1);
}

// Outer bodies can occupy every thread of the pool while each waits for an inner loop, so a
// waiting thread has to run work itself or nothing would move on. With no workers the caller does
// it all. Each pair has its own counter: outer 2, inner 3 is 2 * 500 + 3 = 1003.
TEST(JobSystem, NestedJobsCompleteFromInsideABody) {
  for (JobSystem* pool : {&TestPools().none, &TestPools().three, &JobSystem::Shared()}) {
    constexpr int kOuter = 24, kInner = 500;
    auto visits = std::make_unique<std::atomic<int>[]>(kOuter * kInner);
    pool->ParallelFor(kOuter, 1, [&](int o) {
      pool->ParallelFor(kInner, 1, [&](int i) { visits[static_cast<size_t>(o * kInner + i)].fetch_add(1); });
    });
    for (int i = 0; i < kOuter * kInner; ++i) ASSERT_EQ(visits[static_cast<size_t>(i)].load(), 1) << i;
  }
}

TEST(JobSystem, AThrowingBodyFailsItsJobOnlyAndCompleteRethrows) {
  for (JobSystem* pool : {&TestPools().none, &TestPools().three, &JobSystem::Shared()}) {
    auto visits = std::make_unique<std::atomic<int>[]>(2000);
    JobHandle h = pool->Schedule(2000, 1, [&](int i) {
      // Counted before the throw, so index 17 shows one visit although its body failed.
      visits[static_cast<size_t>(i)].fetch_add(1);
      if (i == 17) throw std::runtime_error("bad vertex 17");
    });
    try {
      h.Complete();
      ADD_FAILURE() << "Complete did not rethrow";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "bad vertex 17");
    }
    EXPECT_TRUE(h.IsDone());
    // At most one visit, not exactly one: indices not yet started when the body throws may be
    // skipped.
    for (int i = 0; i < 2000; ++i) ASSERT_LE(visits[static_cast<size_t>(i)].load(), 1) << i;
    EXPECT_EQ(visits[17].load(), 1);

    // The pool goes on working.
    std::vector<int> v = Visits(*pool, 1000, 1);
    for (int x : v) ASSERT_EQ(x, 1);
  }
}

// A destructor can't pass the exception on to a caller, so the failure ends up in the log, once.
// The capture is opened before the handle's scope so that it is listening when the handle goes.
TEST(JobSystem, AFailedJobNobodyCompletedIsLogged) {
  vd::LogCapture log;
  {
    JobHandle h = TestPools().three.Schedule(10, 1, [](int i) {
      if (i == 3) throw std::runtime_error("lost failure");
    });
  }
  EXPECT_EQ(log.Count(vd::LogLevel::Error, "lost failure"), 1);
}

TEST(JobSystem, ParallelSkinningMatchesTheSerialLoop) {
  fixtures::SkinningData serial = fixtures::MakeSkinningData();
  // Copied before any skinning, so both loops start from the same input. The results are compared
  // exactly, without a tolerance, because each vertex goes through the same arithmetic whichever
  // thread runs it.
  fixtures::SkinningData parallel = serial;
  for (int i = 0; i < static_cast<int>(serial.vertices.size()); ++i) serial.SkinVertex(i);
  JobSystem::Shared().ParallelFor(static_cast<int>(parallel.vertices.size()), 1,
                                  [&](int i) { parallel.SkinVertex(i); });
  for (size_t i = 0; i < serial.out.size(); ++i) ASSERT_EQ(serial.out[i], parallel.out[i]) << i;
}

TEST(JobSystem, JobsFromSeveralThreadsAtOnce) {
  JobSystem& jobs = TestPools().three;
  constexpr int kThreads = 4, kCount = 3000;
  std::vector<std::vector<int>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads run. Each thread writes
    // only its own slot of results, which was sized beforehand, and uses its own batch size, 1 to
    // 4. The checks wait until all threads are joined.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 10; ++round) results[static_cast<size_t>(t)] = Visits(jobs, kCount, 1 + t);
    });
  }
  for (auto& th : threads) th.join();
  for (auto& r : results) {
    ASSERT_EQ(r.size(), static_cast<size_t>(kCount));
    for (int x : r) ASSERT_EQ(x, 1);
  }
}

}  // namespace

// A job's memory goes as soon as Complete() returns, so a worker that joins late must find it
// unpublished and leave it alone. Many short jobs in a row, each over a buffer freed right
// after, give a late worker every chance to run on a freed job (the arm64 run under
// emulation caught one doing so: ranges of garbage, indices far outside the job).
TEST(JobSystem, AWorkerThatJoinsLateNeverRunsACompletedJob) {
  JobSystem pool(3);
  std::atomic<int> outside{0};
  for (int round = 0; round < 4000; ++round) {
    // Lengths cycle from 4 to 16, so an index left over from a longer job falls outside a shorter
    // one.
    const int count = 4 + round % 13;
    auto buffer = std::make_unique<std::vector<int>>(static_cast<size_t>(count), 0);
    pool.ParallelFor(count, 1, [&outside, count, data = buffer.get()](int i) {
      // A stray index is counted instead of written, so it fails the check at the end rather than
      // damaging memory.
      if (i < 0 || i >= count) {
        outside.fetch_add(1);
        return;
      }
      ++(*data)[static_cast<size_t>(i)];
    });
    for (int x : *buffer) ASSERT_EQ(x, 1) << "round " << round;
  }
  EXPECT_EQ(outside.load(), 0);
}
