#pragma once
// Scene objects: a name, tag, layer, active flag and transform, with an ordered list of
// components. Objects are owned by the engine; hold them through Ref<GameObject>.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace eng {

class Engine;

class GameObject final : public Object {
 public:
  // A new, active object at the origin in the active scene (its components' Awake and
  // OnEnable run as they are added, unless a scene or template is being built).
  static GameObject* Create(std::string name = "New Game Object");
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l);

  Transform* transform() const { return transform_.get(); }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  // Build index of the scene the object lives in; -1 for objects kept across loads.
  int sceneBuildIndex() const;
  bool keptAcrossLoads() const { return persistent_; }

  template <class T>
  T* AddComponent();
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named method on every component of this object that registered it. With
  // requireReceiver, a message nobody answers is logged as an error.
  void SendMessage(std::string_view method, const std::any& arg = {}, bool requireReceiver = true);
  void BroadcastMessage(std::string_view method, const std::any& arg = {}, bool requireReceiver = true);
  void SendMessageUpwards(std::string_view method, const std::any& arg = {}, bool requireReceiver = true);

  // Finds among active objects.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // Position among root objects (for root sibling index).
  int rootIndex() const;

 private:
  friend class Engine;
  friend class Transform;
  explicit GameObject(std::string name);
  void AttachComponent(Component* c);  // lifecycle for a freshly added component
  Transform* ReplaceTransform(std::unique_ptr<Transform> t);
  void OnParentChanged();
  bool DeliverMessage(std::string_view method, const std::any& arg);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool born_ = false;  // false while its scene or template is still being built
  bool persistent_ = false;
  bool destroyQueued_ = false;
  int sceneHandle_ = 0;
  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----------------------------------------------------------------------

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
  if constexpr (std::is_base_of_v<Transform, T>) {
    // A special transform (a UI rect) takes the place of the plain one.
    return static_cast<T*>(ReplaceTransform(std::make_unique<T>()));
  } else {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    components_.push_back(std::move(owned));
    AttachComponent(raw);
    return raw;
  }
}

template <class T>
T* GameObject::GetComponent() const {
  if constexpr (std::is_base_of_v<Transform, T> || std::is_same_v<T, Component>) {
    if (auto* t = dynamic_cast<T*>(transform_.get())) return t;
  }
  for (auto& c : components_)
    if (c->alive())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  if (auto* t = dynamic_cast<T*>(transform_.get())) out.push_back(t);
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* c : transform_->children())
    if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* c : transform_->children())
    for (T* t : c->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_.get(); t; t = t->parent())
    if (t->gameObject()->activeInHierarchy())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

}  // namespace eng
