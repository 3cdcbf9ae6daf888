/*
 * Passes functions between threads through a waiting list guarded by a mutex, which Drain swaps
 * with a running list and then works through without the lock.
 */
#include "platform/engine/MainThread.h"

#include "platform/engine/Engine.h"

namespace eng {

std::mutex& MainThread::Mutex() {
  static std::mutex m;
  return m;
}

std::vector<std::function<void()>>& MainThread::Waiting() {
  static std::vector<std::function<void()>> v;
  return v;
}

std::vector<std::function<void()>>& MainThread::Running() {
  static std::vector<std::function<void()>> v;
  return v;
}

void MainThread::Post(std::function<void()> fn) {
  // An empty function is dropped here, so Drain has no empty entries to call.
  if (!fn) return;
  std::lock_guard lock(Mutex());
  Waiting().push_back(std::move(fn));
}

void MainThread::Drain() {
  auto& running = Running();
  {
    std::lock_guard lock(Mutex());
    if (Waiting().empty()) return;
    // The two lists trade places, so both keep their capacity from frame to frame.
    running.swap(Waiting());
  }
  // The lock is already released, so a continuation can call Post without deadlocking.
  for (auto& fn : running) Engine::Guard("a main-thread continuation", nullptr, fn);
  running.clear();
}

std::size_t MainThread::Pending() {
  std::lock_guard lock(Mutex());
  return Waiting().size();
}

void MainThread::Clear() {
  std::lock_guard lock(Mutex());
  Waiting().clear();
}

}  // namespace eng
