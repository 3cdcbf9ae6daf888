#pragma once
// A small dictionary that keeps the order in which keys were added (header sets, parameter
// sets). Adding a key twice is a fault of the caller.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace KelvraSDK {

template <class V>
class OrderedDictionary {
 public:
  using Entry = std::pair<std::string, V>;

  void Add(std::string key, V value) {
    if (Find(key)) throw std::invalid_argument("An item with the same key has already been added: " + key);
    entries_.emplace_back(std::move(key), std::move(value));
  }
  // Adds the key, or replaces the value of the one already there (keeping its place).
  void Set(std::string key, V value) {
    if (V* found = Find(key)) {
      *found = std::move(value);
      return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
  }
  bool Remove(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == key) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }

  V* Find(std::string_view key) {
    for (auto& entry : entries_)
      if (entry.first == key) return &entry.second;
    return nullptr;
  }
  const V* Find(std::string_view key) const {
    for (const auto& entry : entries_)
      if (entry.first == key) return &entry.second;
    return nullptr;
  }
  bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace KelvraSDK
