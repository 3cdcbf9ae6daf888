#pragma once
// Process-wide lookup of the one live scene component of a type. It never creates one: the
// components every scene needs sit on the persistent services object.
#include <mutex>
#include <string>

#include "backend/data/FullTypeName.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Ref.h"

namespace KelvraSDK {

template <class T>
class Singleton : public eng::MonoBehaviour {
 public:
  // The live component of type T, or null (logged). A live cached one is returned as is.
  static T* Instance() {
    std::lock_guard lock(_lock);
    if (!_instance) {
      _instance = eng::FindObjectOfType<T>();
      if (eng::FindObjectsOfType<T>().size() > 1) {
        eng::Debug::LogError(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
            "Reopening the scene might fix it.");
      } else if (!_instance) {
        eng::Debug::Log("[Singleton] An instance of " + FullTypeName<T>() +
                        " is needed in the scene, none was provided.");
      } else {
        eng::Debug::Log("[Singleton] Using instance already created: " + _instance->name());
      }
    }
    return _instance.get();
  }

  // Derived components call this from their own OnDestroy; the lookup needs nothing here.
  void OnDestroy() override {}

  static inline bool applicationIsQuitting = false;

 private:
  static inline eng::Ref<T> _instance;
  static inline std::mutex _lock;
};

}  // namespace KelvraSDK
