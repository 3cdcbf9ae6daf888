#include "devtools/sound/SoundManager.h"

using namespace eng;

void SoundManager::Awake() { instance_ = this; }

void SoundManager::OnEnable() { RandomPlay(); }

void SoundManager::Update() {
  if (MusicSource && !MusicSource->isPlaying()) RandomPlay();
}

void SoundManager::RandomPlay() {
  if (!MusicSource) return;
  if (!audioClips.empty()) {
    const int pick = Random::Range(0, static_cast<int>(audioClips.size()));
    // The same clip again must restart, so it is set only when it differs.
    if (MusicSource->clip() != audioClips[pick]) MusicSource->setClip(audioClips[pick]);
  }
  // Without any clip Play would warn on every frame of an empty playlist.
  if (MusicSource->clip()) MusicSource->Play();
}

void SoundManager::PlaySFX(const std::shared_ptr<AudioClip>& clip) {
  for (auto& source : SfxSources) {
    if (!source || source->isPlaying()) continue;
    source->setClip(clip);
    source->Play();
    return;
  }
}

void SoundManager::PlayLiveReport(const std::shared_ptr<AudioClip>& clip) {
  if (!LiveReportSource) return;
  LiveReportSource->setClip(clip);
  LiveReportSource->Play();
}

void SoundManager::MuteLiveReport(bool mute) {
  if (LiveReportSource) LiveReportSource->mute = mute;
}
