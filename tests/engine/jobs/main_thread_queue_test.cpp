/*
 * Posts tasks to the engine's main-thread queue and steps frames by hand to see when they run. A
 * task waits for a frame that reaches its due time, never running inside the posting call, and
 * tasks due together keep a fixed order. Tasks may be posted from other threads, but they run on
 * the one that drives the frames.
 */
#include "fixtures/engine_fixture.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/jobs/main_thread_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

TEST(MainThreadQueue, RunsLaterInTheOrderOfDueTimeThenPosting) {
  fixtures::EngineFixture f;
  vd::MainThreadQueue& q = f.GetEngine().MainQueue();
  std::vector<std::string> ran;
  q.PostAfter(0.5, [&] { ran.push_back("half a second"); });
  q.Post([&] {
    ran.push_back("first");
    q.Post([&] { ran.push_back("posted while draining"); });
  });
  q.Post([&] { ran.push_back("second"); });
  q.PostAfter(0.25, [&] { ran.push_back("a quarter"); });
  EXPECT_TRUE(ran.empty()) << "never inside the call";
  f.Runner().Frame(0.125);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  // The clock now stands at 0.25. The task posted during the last frame came due before the
  // quarter-second one, so it runs first.
  f.Runner().Frame(0.125);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted while draining", "a quarter"}));
  f.Runner().Frame(0.125);
  EXPECT_EQ(ran.size(), 4u) << "half a second has not passed yet";
  f.Runner().Frame(0.25);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted while draining", "a quarter", "half a second"}));
  EXPECT_EQ(q.Pending(), 0);
}

TEST(MainThreadQueue, TakesWorkFromOtherThreadsAndSurvivesAFailingTask) {
  fixtures::EngineFixture f;
  vd::MainThreadQueue& q = f.GetEngine().MainQueue();
  const std::thread::id main = std::this_thread::get_id();
  std::atomic<int> onMain{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) q.Post([&] { onMain += std::this_thread::get_id() == main; });
    });
  }
  // Joining first guarantees that all 400 tasks are queued before the single frame that must run
  // them.
  for (auto& t : threads) t.join();
  // The exception must end in the log: if it left Frame, the test itself would fail.
  q.Post([] { throw std::runtime_error("broken"); });
  vd::LogCapture log;
  f.Runner().Frame();
  EXPECT_EQ(onMain.load(), 400);
  EXPECT_EQ(log.Count(vd::LogLevel::Error, "broken"), 1);
}

}  // namespace
