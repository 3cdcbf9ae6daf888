/*
 * Builds per-type component lists and keeps them sorted by a 64-bit key. Make scans the objects
 * once for a type; after that Add tests each new component against the made lists, and Remove and
 * Compact take entries out. Compact must run while dead components still have their memory,
 * because it asks them whether they are alive.
 */
#include "platform/engine/ComponentIndex.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace eng {

int ComponentIndex::NextSlot() {
  static int next = 0;
  return next++;
}

std::uint64_t ComponentIndex::OrderOf(Component* c) {
  GameObject* go = c->gameObject();
  const auto object = static_cast<std::uint64_t>(static_cast<std::uint32_t>(go->GetInstanceID()));
  const auto own = go->transform() == c ? 0u : static_cast<std::uint32_t>(c->GetInstanceID());
  // Object 5 with component 9 gives 5 << 32 | 9; its transform gives 5 << 32 and sorts first.
  return object << 32 | own;
}

const ComponentIndex::Entries& ComponentIndex::Make(int slot, Cast cast, const Objects& objects) {
  if (slot >= static_cast<int>(lists_.size())) lists_.resize(static_cast<size_t>(slot) + 1);
  auto list = std::make_unique<List>();
  list->cast = cast;
  for (const auto& o : objects) {
    if (!o->alive()) continue;
    if (Component* t = o->transform(); t && t->alive())
      if (void* as = cast(t)) list->items.push_back({t, as, OrderOf(t)});
    for (const auto& c : o->components())
      if (c->alive())
        if (void* as = cast(c.get())) list->items.push_back({c.get(), as, OrderOf(c.get())});
  }
  made_.push_back(list.get());
  lists_[slot] = std::move(list);
  return lists_[slot]->items;
}

void ComponentIndex::Add(Component* c) {
  if (made_.empty()) return;
  const std::uint64_t order = OrderOf(c);
  for (List* l : made_) {
    void* as = l->cast(c);
    if (!as) continue;
    // New objects are the newest: the entry nearly always goes at the end.
    auto& items = l->items;
    if (items.empty() || items.back().order < order) {
      items.push_back({c, as, order});
      continue;
    }
    // A component added to an older object belongs further up: before the first entry whose key is
    // not below its own.
    auto at = std::lower_bound(items.begin(), items.end(), order,
                               [](const Entry& e, std::uint64_t o) { return e.order < o; });
    items.insert(at, {c, as, order});
  }
}

void ComponentIndex::Remove(Component* c) {
  for (List* l : made_) std::erase_if(l->items, [c](const Entry& e) { return e.component == c; });
}

void ComponentIndex::Compact() {
  if (!dead_) return;
  dead_ = false;
  for (List* l : made_) std::erase_if(l->items, [](const Entry& e) { return !e.component->alive(); });
}

void ComponentIndex::Clear() {
  made_.clear();
  lists_.clear();
  dead_ = false;
}

}  // namespace eng
