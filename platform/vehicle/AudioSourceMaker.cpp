/*
 * Builds a child object with a configured 3D audio source, starts it if asked, and discards the
 * object when a one-shot sound fails to start.
 */
#include "platform/vehicle/AudioSourceMaker.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/scene/AudioClip.h"
#include "platform/scene/AudioSource.h"

namespace eng {

AudioSource* NewAudioSource(GameObject* parent, const std::string& name, float minDistance, float maxDistance,
                            float volume, std::shared_ptr<AudioClip> clip, bool loop, bool playNow,
                            bool destroyAfterFinished) {
  GameObject* go = GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent->transform(), false);
  go->transform()->setLocalPosition(Vector3::zero());
  auto* source = go->AddComponent<AudioSource>();
  // Leaves the start of playback to playNow, after the clip and volume are set.
  source->playOnAwake = false;
  source->setMinDistance(minDistance);
  source->setMaxDistance(maxDistance);
  source->setVolume(volume);
  source->setSpatialBlend(1.0f);
  source->loop = loop;
  source->setClip(std::move(clip));
  source->destroyWhenFinished = destroyAfterFinished;
  if (playNow) {
    source->Play();  // warns when it cannot
    // A source that did not start would not reach its end, so its object is destroyed here and the
    // caller gets null. Looping or kept sources are returned even when silent.
    if (destroyAfterFinished && !source->isPlaying()) {
      Destroy(go);
      return nullptr;
    }
  }
  return source;
}

}  // namespace eng
