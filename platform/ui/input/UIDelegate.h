#pragma once
// Listener lists of the UI: multicast callbacks that a control calls on a change, click or
// drag end. A listener may add or remove listeners while it runs (the call works on a copy);
// one-shot listeners are removed before they run. What a listener throws is logged, as every
// engine callback, and the others still run.
#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

namespace eng {

template <class... A>
class UIDelegate {
 public:
  using Fn = std::function<void(A...)>;

  UIDelegate() = default;
  UIDelegate(Fn fn) { Add(std::move(fn)); }  // NOLINT: a single listener reads like a plain callback
  UIDelegate& operator=(Fn fn) {
    Set(std::move(fn));
    return *this;
  }
  UIDelegate& operator=(std::nullptr_t) {
    Clear();
    return *this;
  }

  // Returns an id for Remove. An empty function is not added (id 0).
  int Add(Fn fn, bool oneShot = false) {
    if (!fn) return 0;
    int id = nextId_++;
    entries_.push_back({id, std::move(fn), oneShot});
    return id;
  }
  UIDelegate& operator+=(Fn fn) {
    Add(std::move(fn));
    return *this;
  }
  void Remove(int id) { std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }); }
  // Only this listener from now on (an empty function clears the list).
  void Set(Fn fn) {
    Clear();
    Add(std::move(fn));
  }
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  int size() const { return static_cast<int>(entries_.size()); }
  explicit operator bool() const { return !entries_.empty(); }

  void Invoke(A... args) {
    if (entries_.empty()) return;
    auto snapshot = entries_;
    std::erase_if(entries_, [](const Entry& e) { return e.oneShot; });
    for (auto& e : snapshot) {
      if (Engine::currentOrNull())
        Engine::Guard("a UI listener", nullptr, [&] { e.fn(args...); });
      else
        e.fn(args...);
    }
  }
  void operator()(A... args) { Invoke(args...); }

 private:
  struct Entry {
    int id;
    Fn fn;
    bool oneShot;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

// The widget toolkit's list of argument-less listeners (click, change, finished).
using EventList = UIDelegate<>;

// The engine UI's event type (a button's onClick, a slider's onValueChanged).
template <class... A>
class UnityEvent {
 public:
  int AddListener(std::function<void(A...)> fn) { return list_.Add(std::move(fn)); }
  void RemoveListener(int id) { list_.Remove(id); }
  void RemoveAllListeners() { list_.Clear(); }
  int listenerCount() const { return list_.size(); }
  void Invoke(A... args) { list_.Invoke(args...); }

 private:
  UIDelegate<A...> list_;
};

// Reads a notification's argument; a missing or mistyped one gives `fallback`.
template <class T>
T UIArg(const std::any& a, T fallback = T{}) {
  if (const T* v = std::any_cast<T>(&a)) return *v;
  return fallback;
}

}  // namespace eng
