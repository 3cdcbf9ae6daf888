/*
 * Forwards a component's object queries to the GameObject it sits on, giving null, an empty string
 * or false while it has none. It also keeps the named methods that messages and Invoke look up,
 * and reports changes of the enabled switch to the engine, which runs the matching hooks.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace eng {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
  static const std::string none;
  return gameObject_ ? gameObject_->name() : none;
}

const std::string& Component::tag() const {
  static const std::string none;
  return gameObject_ ? gameObject_->tag() : none;
}

bool Component::CompareTag(std::string_view t) const { return gameObject_ && gameObject_->CompareTag(t); }

void Component::SendMessage(std::string_view method, const std::any& arg, bool requireReceiver) const {
  if (gameObject_) gameObject_->SendMessage(method, arg, requireReceiver);
}

void Component::RegisterMethod(std::string name, Method fn) {
  auto shared = std::make_shared<const Method>(std::move(fn));
  for (auto& [n, f] : methods_)
    if (n == name) {
      // Registering a known name swaps the pointer in place, so a caller still holding the old one
      // from FindMethodShared can finish its call.
      f = std::move(shared);
      return;
    }
  methods_.emplace_back(std::move(name), std::move(shared));
}

void Component::RegisterMethod(std::string name, std::function<void()> fn) {
  RegisterMethod(std::move(name), Method([f = std::move(fn)](const std::any&) { f(); }));
}

const Component::Method* Component::FindMethod(std::string_view name) const {
  for (auto& [n, f] : methods_)
    if (n == name) return f.get();
  return nullptr;
}

std::shared_ptr<const Component::Method> Component::FindMethodShared(std::string_view name) const {
  for (auto& [n, f] : methods_)
    if (n == name) return f;
  return nullptr;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabledInternal(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is already changed here, since the engine reads it to choose between activating and
  // deactivating.
  if (gameObject_ && alive()) Engine::current().OnEnabledChanged(this);
}

}  // namespace eng
