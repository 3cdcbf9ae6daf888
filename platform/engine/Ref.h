#pragma once
// Ref<T>: a weak handle to an engine object. It reads as empty once the object is destroyed,
// which is what "the cached one has been destroyed" checks rely on. Use it for every stored
// reference; raw pointers are only for use within one call.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/engine/Object.h"

namespace eng {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) : p_(p), life_(p ? p->life() : nullptr) {}  // NOLINT: handles are made implicitly
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : p_(o.get()), life_(p_ ? o.lifeToken() : nullptr) {}  // NOLINT

  T* get() const { return (life_ && life_->alive) ? p_ : nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p) throw MissingReferenceException("The object has been destroyed or was never set.");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }  // NOLINT: reads like the engine's object references
  void reset() {
    p_ = nullptr;
    life_.reset();
  }
  const std::shared_ptr<Life>& lifeToken() const { return life_; }

  template <class U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* o) const { return get() == o; }

 private:
  T* p_ = nullptr;
  std::shared_ptr<Life> life_;
};

// Dynamic cast through a handle: empty when the object is gone or of another type.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace eng
