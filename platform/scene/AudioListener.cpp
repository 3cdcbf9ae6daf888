/*
 * Reads and writes the volume and pause that the scene system holds for all sources, and looks up
 * the listener afresh on each call.
 */
#include "platform/scene/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneSystem.h"

namespace eng {

float AudioListener::volume() { return SceneSystem::Get().listenerVolume; }

void AudioListener::setVolume(float v) {
  // This must come before the clamp: NaN compares false with both bounds, so clamping would let it
  // through.
  if (!std::isfinite(v)) {
    Debug::LogError("AudioListener: volume refused: not a finite number");
    return;
  }
  SceneSystem::Get().listenerVolume = std::clamp(v, 0.0f, 1.0f);
}

bool AudioListener::pause() { return SceneSystem::Get().listenerPause; }
void AudioListener::setPause(bool on) { SceneSystem::Get().listenerPause = on; }

AudioListener* AudioListener::current() { return Engine::current().FindObjectOfType<AudioListener>(); }

}  // namespace eng
