/*
 * Implements scene objects as thin state holders that report changes to the engine: creation,
 * activation, new components, transform swaps and reparenting update local fields first, then call
 * the current Engine, which does the follow-up work. Message sending in its three forms goes
 * through DeliverMessage, which handles one object, while the callers choose which objects to
 * visit. The static lookups scan the engine's object list for living, active matches.
 */
#include "platform/engine/GameObject.h"

#include <deque>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace eng {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return Engine::current().NewObject(std::move(name)); }

// An out-of-range layer is logged and the old one kept. The limit matches LayerMask, which shifts
// 1 by the layer within a 32-bit mask.
void GameObject::setLayer(int l) {
  if (l < 0 || l > 31) {
    Debug::LogError("A layer must be from 0 to 31 (got " + std::to_string(l) + " for '" + name_ + "')");
    return;
  }
  layer_ = l;
}

// Persistence is read from the root, so a child of a kept object also reports -1.
int GameObject::sceneBuildIndex() const {
  if (transform_->root()->gameObject()->persistent_) return -1;
  return Engine::current().activeScene().buildIndex;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  Engine::current().OnActiveChanged(this);
}

void GameObject::AttachComponent(Component* c) {
  // The owner must be set before the engine is told, since Awake may run inside that call and use
  // the object.
  c->gameObject_ = this;
  Engine::current().OnComponentAttached(this, c);
}

Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
  Transform* old = transform_.get();
  t->gameObject_ = this;
  t->localPosition_ = old->localPosition_;
  t->localRotation_ = old->localRotation_;
  t->localScale_ = old->localScale_;
  t->parent_ = old->parent_;
  t->children_ = std::move(old->children_);
  for (Transform* c : t->children_) c->parent_ = t.get();
  // Overwriting the slot in place keeps the sibling order.
  if (t->parent_)
    for (Transform*& sib : t->parent_->children_)
      if (sib == old) sib = t.get();
  old->kill();
  // The old transform stays allocated until the engine has swapped its records; raw pointers to it
  // dangle once this returns.
  auto keep = std::move(transform_);
  transform_ = std::move(t);
  Engine::current().OnTransformReplaced(keep.get(), transform_.get());
  return transform_.get();
}

void GameObject::OnParentChanged() {
  Transform* p = transform_->parent();
  // An object that becomes a root keeps the scene handle it had.
  if (p) sceneHandle_ = p->gameObject()->sceneHandle_;
  Engine::current().OnActiveChanged(this);
}

int GameObject::rootIndex() const { return Engine::current().rootIndexOf(this); }

// Returns whether some component had the method; an inactive object counts as having no receiver.
bool GameObject::DeliverMessage(std::string_view method, const std::any& arg) {
  if (!activeInHierarchy_) return false;
  bool any = false;
  // The receivers are held by reference while the calls run; the lists are kept per nesting
  // level (a receiver may send messages too), so a message sent every frame allocates nothing.
  static std::deque<std::vector<Ref<Component>>> lists;
  static size_t depth = 0;
  if (lists.size() <= depth) lists.emplace_back();
  std::vector<Ref<Component>>& targets = lists[depth];
  targets.clear();
  for (auto& c : components_) targets.emplace_back(c.get());
  ++depth;
  struct Leave {
    std::vector<Ref<Component>>& list;
    ~Leave() {
      list.clear();
      --depth;
    }
  } leave{targets};
  for (auto& r : targets) {
    Component* c = r.get();
    // An earlier receiver may have destroyed this one.
    if (!c) continue;
    if (auto fn = c->FindMethodShared(method)) {
      any = true;
      Engine::Guard(std::string(method).c_str(), c, [&] { (*fn)(arg); });
    }
  }
  return any;
}

void GameObject::SendMessage(std::string_view method, const std::any& arg, bool requireReceiver) {
  bool any = DeliverMessage(method, arg);
  if (!any && requireReceiver)
    Debug::LogError("SendMessage " + std::string(method) + " has no receiver on '" + name_ + "'!");
}

void GameObject::BroadcastMessage(std::string_view method, const std::any& arg, bool requireReceiver) {
  bool any = false;
  std::vector<Ref<GameObject>> stack{Ref<GameObject>(this)};
  while (!stack.empty()) {
    Ref<GameObject> g = stack.back();
    stack.pop_back();
    if (!g) continue;
    any |= g->DeliverMessage(method, arg);
    // The handler may have destroyed the object, so its children are read only after this check.
    if (!g) continue;
    auto& kids = g->transform()->children();
    // Pushed in reverse so that children A, B are popped as A, A's descendants, then B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.emplace_back((*it)->gameObject());
  }
  if (!any && requireReceiver)
    Debug::LogError("BroadcastMessage " + std::string(method) + " has no receiver on '" + name_ + "'!");
}

void GameObject::SendMessageUpwards(std::string_view method, const std::any& arg, bool requireReceiver) {
  bool any = false;
  Ref<Transform> t(transform_.get());
  while (t) {
    // Taken before delivery, so the climb continues along the old chain even if a handler destroys
    // or reparents this object.
    Ref<Transform> parent(t->parent());
    any |= t->gameObject()->DeliverMessage(method, arg);
    t = parent;
  }
  if (!any && requireReceiver)
    Debug::LogError("SendMessageUpwards " + std::string(method) + " has no receiver on '" + name_ + "'!");
}

GameObject* GameObject::Find(std::string_view name) {
  for (auto& o : Engine::current().objects())
    if (o->alive() && o->activeInHierarchy() && o->name() == name) return o.get();
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (auto& o : Engine::current().objects())
    if (o->alive() && o->activeInHierarchy() && o->tag() == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (auto& o : Engine::current().objects())
    if (o->alive() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
  return out;
}

}  // namespace eng
