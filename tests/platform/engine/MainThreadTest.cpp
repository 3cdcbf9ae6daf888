// Continuations posted from other threads run on the frame loop's thread, once, in order.
#include "platform/engine/MainThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/EngineFixture.h"

namespace {

// Clears the shared queue on both sides of each test. Continuations here capture test locals by
// reference, so one left over would run against variables that no longer exist.
class MainThreadTest : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    eng::MainThread::Clear();
  }
  void TearDown() override {
    eng::MainThread::Clear();
    EngineTest::TearDown();
  }
};

TEST_F(MainThreadTest, PostsFromManyThreadsRunOnTheFrameThreadExactlyOnceAtTheNextFrame) {
  const auto frameThread = std::this_thread::get_id();
  // Atomic so that the counts stay valid even if a continuation were to run on a worker thread.
  std::atomic<int> ran = 0;
  std::atomic<int> offThread = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      for (int i = 0; i < 250; ++i)
        eng::MainThread::Post([&] {
          ++ran;
          if (std::this_thread::get_id() != frameThread) ++offThread;
        });
    });
  // After the joins all 4 x 250 = 1000 posts are queued, so the next frame must run the lot.
  for (auto& w : workers) w.join();
  EXPECT_EQ(ran, 0) << "nothing runs before a frame";
  Frames(1);
  EXPECT_EQ(ran, 1000);
  EXPECT_EQ(offThread, 0);
  // Further frames add nothing, so a continuation leaves the queue once it has run.
  Frames(2);
  EXPECT_EQ(ran, 1000);
}

TEST_F(MainThreadTest, RunsInPostingOrderAndAPostFromAContinuationWaitsForTheNextFrame) {
  std::vector<int> order;
  eng::MainThread::Post([&] {
    order.push_back(1);
    eng::MainThread::Post([&] { order.push_back(3); });
  });
  eng::MainThread::Post([&] { order.push_back(2); });
  Frames(1);
  // 3 was posted while this frame's batch was running, so it is held over even though the queue
  // was being worked through.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  Frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(MainThreadTest, AThrowingContinuationIsLoggedAndTheOthersStillRun) {
  int ran = 0;
  eng::MainThread::Post([] { throw std::runtime_error("boom"); });
  eng::MainThread::Post([&] { ++ran; });
  Frames(1);
  EXPECT_EQ(ran, 1);
  // The continuation that threw is gone too; it is not kept for another try.
  EXPECT_EQ(eng::MainThread::Pending(), 0u);
}

}  // namespace
