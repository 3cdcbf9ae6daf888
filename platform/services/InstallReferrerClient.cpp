/*
 * Answers each connection request on a thread of its own after the set delay, calling the listener
 * there and posting the route line to the main thread. The settings, the count and the thread list
 * share one mutex.
 */
#include "platform/services/InstallReferrerClient.h"

#include <chrono>

#include "platform/engine/MainThread.h"
#include "platform/engine/Route.h"

namespace eng {

namespace {
// Route lines are printed on the main thread, where the trail's listeners live.
void RouteLater(std::string line) {
  MainThread::Post([line = std::move(line)] { Route::Event(line); });
}
}  // namespace

InstallReferrerClient::~InstallReferrerClient() {
  // Joined before the clear, since a thread still running could post another line after it.
  Join();
  // What the answers posted has nobody left to run for.
  MainThread::Clear();
}

void InstallReferrerClient::SetResponseCode(int code) {
  std::lock_guard lock(mutex_);
  responseCode_ = code;
}

void InstallReferrerClient::SetReferrer(std::string text) {
  std::lock_guard lock(mutex_);
  referrer_ = std::move(text);
}

void InstallReferrerClient::SetAnswerDelayMilliseconds(int ms) {
  std::lock_guard lock(mutex_);
  delayMs_ = ms < 0 ? 0 : ms;
}

void InstallReferrerClient::StartConnection(std::shared_ptr<InstallReferrerStateListener> listener) {
  std::lock_guard lock(mutex_);
  ++connections_;
  // Code and delay are copied under the lock, so the thread needs nothing from this object and
  // later setter calls affect only later connections.
  const int code = responseCode_;
  const int delay = delayMs_;
  Route::Event("install referrer: connect");
  threads_.emplace_back([listener = std::move(listener), code, delay] {
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    RouteLater("install referrer: setup finished (" + std::to_string(code) + ")");
    if (listener) listener->onInstallReferrerSetupFinished(code);
  });
}

ReferrerDetails InstallReferrerClient::GetInstallReferrer() {
  std::lock_guard lock(mutex_);
  return ReferrerDetails{referrer_};
}

void InstallReferrerClient::EndConnection() { Route::Event("install referrer: end connection"); }

int InstallReferrerClient::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

void InstallReferrerClient::Join() {
  // Joining happens outside the lock: a listener may call GetInstallReferrer, which needs the same
  // mutex, and would otherwise deadlock with this wait.
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
  }
  for (auto& t : threads)
    if (t.joinable()) t.join();
}

}  // namespace eng
