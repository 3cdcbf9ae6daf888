#pragma once
// The engine's live lists of components by type, so finding every T in the scene costs the
// T's there are, not a cast of every component of every object. A list is made the first time
// its type is asked for and then kept as components are added; destroyed components drop out
// at the end of the frame (before their memory goes) and are skipped until then. A list holds
// every component of its type on a living object, switched on or off, active or not: the
// lookups filter, so enabling and activating never touch the lists. Entries keep the scene's
// order: objects by creation, the transform first, then the components as they were added.
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Component;
class GameObject;

class ComponentIndex {
 public:
  struct Entry {
    Component* component;
    void* as;             // the component as the list's type
    std::uint64_t order;  // object id above, component id below (0 for the transform)
    bool isTransform() const { return (order & 0xffffffffu) == 0; }
  };
  using Entries = std::vector<Entry>;
  using Cast = void* (*)(Component*);
  using Objects = std::vector<std::unique_ptr<GameObject>>;

  template <class T>
  static int SlotOf() {
    static const int slot = NextSlot();
    return slot;
  }
  template <class T>
  static void* CastTo(Component* c) {
    return dynamic_cast<T*>(c);
  }

  // The T's, made from `objects` on first use.
  template <class T>
  const Entries& Of(const Objects& objects) {
    const int slot = SlotOf<T>();
    if (slot < static_cast<int>(lists_.size()) && lists_[slot]) return lists_[slot]->items;
    return Make(slot, &CastTo<T>, objects);
  }

  // A component attached to its object (or a transform put in place of the plain one).
  void Add(Component* c);
  // A component whose memory goes at once (a replaced transform).
  void Remove(Component* c);
  // Some component died: its entries go at the next Compact.
  void MarkDead() { dead_ = true; }
  void Compact();
  void Clear();

 private:
  struct List {
    Cast cast;
    Entries items;
  };
  static int NextSlot();
  static std::uint64_t OrderOf(Component* c);
  const Entries& Make(int slot, Cast cast, const Objects& objects);

  std::vector<std::unique_ptr<List>> lists_;  // by slot; null until asked for
  std::vector<List*> made_;
  bool dead_ = false;
};

}  // namespace eng
