/*
 * The first copy to wake claims instance, and only that copy clears it when destroyed.
 */
#include "run/wave/AudioTimeManager.h"

using namespace eng;

void AudioTimeManager::Awake() {
  if (instance && instance.get() != this) {
    Engine::current().Destroy(this);
    return;
  }
  instance = this;
}

void AudioTimeManager::OnDestroy() {
  if (instance.get() == this) instance.reset();
}
