/*
 * Plays a clip on the first idle source; with none idle, the clip is dropped.
 */
#include "devtools/SoundManager.h"

void SoundManager::Awake() { instance_ = this; }

void SoundManager::PlaySFX(const std::shared_ptr<eng::AudioClip>& clip) {
  for (auto& source : SfxSources) {
    if (!source || source->isPlaying()) continue;
    source->setClip(clip);
    source->Play();
    return;
  }
}
