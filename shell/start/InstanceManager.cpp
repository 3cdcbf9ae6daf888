/*
 * Awake starts the counting coroutine, whose first step precedes any wait.
 */
#include "shell/start/InstanceManager.h"

using namespace eng;

void InstanceManager::Awake() {
  m_instance = this;
  StartCoroutine(Tick());
}

Coroutine InstanceManager::Tick() {
  ++now;
  for (;;) {
    co_await WaitForSecondsRealtime{1};
    ++now;
  }
}
