#pragma once
// Plays one audio source once, `delayTime` seconds after its first frame.
#include "platform/engine/EngineAll.h"
#include "platform/scene/AudioSource.h"

class SoundDelay : public eng::MonoBehaviour {
 public:
  float delayTime = 0;
  eng::Ref<eng::AudioSource> clip;

  void Start() override;

 private:
  eng::Coroutine PlayLater();
};
