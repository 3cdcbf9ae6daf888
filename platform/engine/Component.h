#pragma once
// Components: the behaviour attached to a scene object. The engine calls the lifecycle hooks
// in its own order: Awake on creation (or first activation), OnEnable, OnDisable, OnDestroy.
// MonoBehaviour (MonoBehaviour.h) adds the per-frame callbacks, routines and invocations.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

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

  void SendMessage(std::string_view method, const std::any& arg = {}, bool requireReceiver = true) const;

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Contact callbacks, delivered by the physics world.
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerStay(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  virtual void OnCollisionEnter(const Collision& c) {}
  virtual void OnCollisionStay(const Collision& c) {}
  virtual void OnCollisionExit(const Collision& c) {}

  // Methods reachable by name: messages ("EnableController"), Invoke and InvokeRepeating.
  using Method = std::function<void(const std::any&)>;
  void RegisterMethod(std::string name, Method fn);
  void RegisterMethod(std::string name, std::function<void()> fn);
  const Method* FindMethod(std::string_view name) const;
  // The same, shared: it stays callable while the call itself registers or replaces methods,
  // and holding it costs no copy of the callable.
  std::shared_ptr<const Method> FindMethodShared(std::string_view name) const;

  // Whether the engine treats this component as switched on (Behaviours can be disabled).
  bool isEnabledFlag() const { return enabled_; }
  bool isActiveAndEnabled() const;
  bool awoken() const { return awoken_; }

 protected:
  Component() = default;
  // Behaviour's switch; plain components (transforms, bodies) stay enabled.
  void SetEnabledInternal(bool on);
  bool enabled_ = true;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool onEnabled_ = false;  // OnEnable ran and OnDisable has not since
  bool destroyQueued_ = false;
  std::vector<std::pair<std::string, std::shared_ptr<const Method>>> methods_;
};

// A component with an on/off switch.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { SetEnabledInternal(on); }
};

}  // namespace eng
