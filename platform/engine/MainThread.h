#pragma once
// Work handed to the main thread: any thread may Post a continuation, and the frame loop runs
// what is waiting once a frame (after the network pumps, before Update), in posting order.
// Game state, handler lists and scene objects are touched only on the main thread, so a
// service callback that arrives on its own thread posts itself here.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThread {
 public:
  static void Post(std::function<void()> fn);
  // Runs what was posted before the call; what those posts post runs at the next drain.
  // An exception in one continuation is logged and the rest still run.
  static void Drain();
  static std::size_t Pending();
  // Drops what waits (a test's clean state; a shut-down engine).
  static void Clear();

 private:
  static std::mutex& Mutex();
  static std::vector<std::function<void()>>& Waiting();
  static std::vector<std::function<void()>>& Running();
};

}  // namespace eng
