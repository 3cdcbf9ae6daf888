#pragma once
// User id -> car object, kept in the order the cars were added: the cars' colours follow it.
// A small vector: a room has at most four cars.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/EngineAll.h"

class CarMap {
 public:
  using Entry = std::pair<std::string, eng::Ref<eng::GameObject>>;
  using iterator = std::vector<Entry>::iterator;
  using const_iterator = std::vector<Entry>::const_iterator;

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  iterator find(const std::string& id) {
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (it->first == id) return it;
    return items_.end();
  }
  const_iterator find(const std::string& id) const {
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (it->first == id) return it;
    return items_.end();
  }
  bool contains(const std::string& id) const { return find(id) != end(); }
  // Adds id -> car unless id is mapped already (the first car stays); true when added.
  bool insert(const std::string& id, eng::GameObject* car) {
    if (contains(id)) return false;
    items_.emplace_back(id, eng::Ref<eng::GameObject>(car));
    return true;
  }
  // The car slot of id, made empty at the end when id is not mapped yet.
  eng::Ref<eng::GameObject>& operator[](const std::string& id) {
    auto it = find(id);
    if (it != end()) return it->second;
    items_.emplace_back(id, nullptr);
    return items_.back().second;
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }

 private:
  std::vector<Entry> items_;
};
