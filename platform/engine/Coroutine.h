#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning Coroutine and
// started with MonoBehaviour::StartCoroutine; it runs at once up to its first co_await, then
// the frame loop resumes it when its wait is over:
//   co_await NextFrame{};                 after Update, next frame
//   co_await WaitForSeconds{0.5f};        scaled time (never at time scale 0)
//   co_await WaitForSecondsRealtime{1};   unscaled time
//   co_await WaitForFixedUpdate{};        after the next physics step's FixedUpdate
//   co_await EndOfFrame{};                after drawing, this frame
//   co_await WaitUntil{[&]{ return done; }};  /  WaitWhile{...}
//   co_await OtherRoutine();              runs a nested routine to its end
//   co_await StartCoroutine(OtherRoutine()); waits for a separately started routine
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/Object.h"

namespace eng {

enum class WaitKind { None, NextFrame, Seconds, Realtime, FixedUpdate, EndOfFrame, Until, While, Nested, Other };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;                 // target clock for Seconds / Realtime
  std::function<bool()> predicate;  // Until / While
  std::shared_ptr<struct CoroutineRecord> other;

  static WaitState Of(WaitKind k, double until = 0, std::function<bool()> pred = {},
                      std::shared_ptr<CoroutineRecord> other = {}) {
    WaitState w;
    w.kind = k;
    w.until = until;
    w.predicate = std::move(pred);
    w.other = std::move(other);
    return w;
  }
};

class Coroutine {
 public:
  struct promise_type {
    WaitState wait;
    std::coroutine_handle<promise_type> child;  // nested routine being awaited inline
    std::exception_ptr error;

    Coroutine get_return_object() {
      return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    ~promise_type() {
      if (child) child.destroy();
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  explicit Coroutine(Handle h) : h_(h) {}
  Coroutine(Coroutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Coroutine& operator=(Coroutine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine() {
    if (h_) h_.destroy();
  }

  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  // co_await on a routine value runs it nested.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    void await_suspend(Handle parent) noexcept {
      parent.promise().child = child;
      parent.promise().wait = WaitState::Of(WaitKind::Nested);
    }
    void await_resume() const noexcept {}
  };
  NestedAwaiter operator co_await() && { return NestedAwaiter{release()}; }

 private:
  Handle h_;
};

namespace detail {
double scaledNow();
double realNow();
}  // namespace detail

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const {
    h.promise().wait = WaitState::Of(WaitKind::Seconds, detail::scaledNow() + seconds);
  }
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const {
    h.promise().wait = WaitState::Of(WaitKind::Realtime, detail::realNow() + seconds);
  }
  void await_resume() const noexcept {}
};

template <WaitKind K>
struct SimpleWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const noexcept { h.promise().wait = WaitState::Of(K); }
  void await_resume() const noexcept {}
};
using NextFrame = SimpleWait<WaitKind::NextFrame>;
using WaitForFixedUpdate = SimpleWait<WaitKind::FixedUpdate>;
using EndOfFrame = SimpleWait<WaitKind::EndOfFrame>;
using WaitForEndOfFrame = EndOfFrame;

// g++ 12 destroys the temporaries of a `co_await` expression a second time when a routine
// suspended on it is destroyed (its host goes, or the engine). A condition written in place
// must therefore capture nothing that owns (no shared_ptr, no std::string by value): capture
// raw pointers or `this`, or make the condition a named local before the co_await.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate && predicate(); }
  void await_suspend(Coroutine::Handle h) const {
    h.promise().wait = WaitState::Of(WaitKind::Until, 0, predicate);
  }
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const { return !predicate || !predicate(); }
  void await_suspend(Coroutine::Handle h) const {
    h.promise().wait = WaitState::Of(WaitKind::While, 0, predicate);
  }
  void await_resume() const noexcept {}
};

// The scheduler's record of one started routine.
struct CoroutineRecord {
  class MonoBehaviour* owner = nullptr;
  std::shared_ptr<struct Life> ownerLife;
  Coroutine::Handle root;
  long long waitFrame = 0;      // frame at which the current wait began
  long long waitFixedStep = 0;  // physics step at which the current wait began
  bool running = false;
  bool stopped = false;
  bool finished = false;
  ~CoroutineRecord() {
    if (root) root.destroy();
  }
};

// What StartCoroutine returns: a handle to stop the routine or wait for its end.
class CoroutineHandle {
 public:
  CoroutineHandle() = default;
  explicit CoroutineHandle(std::shared_ptr<CoroutineRecord> r) : record_(std::move(r)) {}
  explicit operator bool() const { return static_cast<bool>(record_); }
  bool finished() const { return !record_ || record_->finished || record_->stopped; }
  const std::shared_ptr<CoroutineRecord>& record() const { return record_; }

  bool await_ready() const noexcept { return finished(); }
  void await_suspend(Coroutine::Handle h) const {
    h.promise().wait = WaitState::Of(WaitKind::Other, 0, {}, record_);
  }
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<CoroutineRecord> record_;
};

}  // namespace eng
