#pragma once
// A static event: handlers are added with Add (keep the id) and removed with Remove. Raising
// calls a snapshot of the list, so a handler may remove itself (or another) while it runs.
// Subscribers add when enabled and remove when disabled, so handlers of destroyed
// components never run even though the event outlives the scene.
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class StaticEvent {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler handler) {
    int id = nextId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
  }
  void Remove(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  void Raise(Args... args) const {
    auto snapshot = handlers_;
    for (auto& [id, h] : snapshot) {
      if (!Has(id)) continue;  // removed by an earlier handler of this raise
      h(args...);
    }
  }
  bool Has(int id) const {
    for (auto& h : handlers_)
      if (h.first == id) return true;
    return false;
  }
  int count() const { return static_cast<int>(handlers_.size()); }
  void Clear() { handlers_.clear(); }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
};
