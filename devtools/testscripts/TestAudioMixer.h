#pragma once
// An audio-mixer test: H switches between the normal and the hit snapshot (restarting the hit
// sound), P lowers the hit sound's pitch step by step.
#include <memory>

#include "platform/engine/EngineAll.h"
#include "platform/scene/AudioMixer.h"
#include "platform/scene/AudioSource.h"

class TestAudioMixer : public eng::MonoBehaviour {
 public:
  std::shared_ptr<eng::AudioMixerSnapshot> normalState, hitState;
  bool isHit = false;
  eng::Ref<eng::AudioSource> hit;
  float startp = 0, timep = 0;
  std::shared_ptr<eng::AudioMixerGroup> group;

  TestAudioMixer();
  void Update() override;
  void SnapshotChanger();

 private:
  eng::Coroutine PitchMusic();
};
