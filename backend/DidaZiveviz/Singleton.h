#pragma once
// The ad controllers' lookup: the first listed component of exactly type T, else the first
// found in the loaded scenes (then listed). Silent, and never creates a component.
#include <mutex>
#include <typeinfo>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Ref.h"

namespace DidaZiveviz {

template <class T>
class Singleton : public eng::MonoBehaviour {
 public:
  static T* Instance() {
    std::lock_guard lock(_lock);
    _instance = nullptr;
    for (const auto& entry : instances) {
      if (*entry.type == typeid(T)) {
        _instance = entry.component;  // empty when that component has been destroyed
        break;
      }
    }
    if (!_instance) {
      _instance = eng::FindObjectOfType<T>();
      if (_instance) instances.push_back({_instance, &typeid(*_instance.get())});
    }
    return _instance.get();
  }

  void OnDestroy() override { applicationIsQuitting = true; }

  // Entries are never removed. The type is kept with each, since a destroyed component's
  // handle reads as empty but its entry still matches.
  struct Entry {
    eng::Ref<T> component;
    const std::type_info* type;
  };
  static inline std::vector<Entry> instances;
  static inline bool applicationIsQuitting = false;

 private:
  static inline eng::Ref<T> _instance;
  static inline std::mutex _lock;
};

}  // namespace DidaZiveviz
