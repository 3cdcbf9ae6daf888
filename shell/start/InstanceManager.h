#pragma once
// The app clock: a seconds count on the persistent services object that starts at its
// scene-set value and rises by one at once and then every real second for as long as the
// component lives. It runs on the real clock, so a time scale of 0 does not stop it. Nothing
// sets it from a wall clock.
#include "platform/engine/EngineAll.h"

class InstanceManager : public eng::MonoBehaviour {
 public:
  static inline eng::Ref<InstanceManager> m_instance;
  static InstanceManager* Instance() { return m_instance.get(); }

  int now = 0;

  void Awake() override;

 private:
  eng::Coroutine Tick();
};
