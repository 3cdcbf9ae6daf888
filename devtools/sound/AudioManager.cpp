/*
 * Gives each sound in the table its own audio source in Awake, then plays or stops it by name
 * through Find. Until Awake has run, Source is unset and both calls do nothing to a sound they
 * find.
 */
#include "devtools/sound/AudioManager.h"

using namespace eng;

void AudioManager::Awake() {
  for (Sound& s : sounds) {
    auto* source = gameObject()->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->setClip(s.Clip);
    source->setVolume(s.Volum);
    source->setPitch(s.Pitch);
    source->loop = s.Loop;
    s.Source = source;
  }
  InstanceAudio = this;
}

// The pointer goes into the sounds vector, so it must not be kept across a change to that list.
Sound* AudioManager::Find(const char* name) {
  if (name) {
    for (Sound& s : sounds)
      if (s.Name == name) return &s;
  }
  Debug::LogWarning(kNotFound);
  return nullptr;
}

void AudioManager::PlayClip(const char* name) {
  Sound* s = Find(name);
  if (s && s->Source) s->Source->Play();
}

void AudioManager::StopClip(const char* name) {
  Sound* s = Find(name);
  if (s && s->Source) s->Source->Stop();
}
