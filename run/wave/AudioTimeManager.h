#pragma once
// The timing of the wave music: fade step waits in milliseconds and the waits between the
// steps of the wave start sequence in seconds. All scene values.
#include "platform/engine/EngineAll.h"

class AudioTimeManager : public eng::MonoBehaviour {
 public:
  // The scene's copy; a second copy removes itself (the component, not its object).
  static inline eng::Ref<AudioTimeManager> instance;

  // Milliseconds per fade step.
  float fadeOutStateNormal = 0, fadeInStateWaveComing = 0, fadeOutStateWaveComing = 0, fadeInStateWaveOn = 0,
        fadeInWaveEffect = 0, fadeOutStateWaveOn = 0, fadeInStateWavePreOff = 0, fadeOutWaveEffect = 0,
        fadeInStateNormal = 0, fadeOutStateWavePreOff = 0;
  // Seconds.
  float wavePreEffectToFadeOutStateNormal = 0, FadeOutStateNormalToFadeInStateWaveComing = 0,
        FadeInMusicStateWaveComingToFadeInStateWaveOn = 0, WaveAlarmEffectPlayToWaveMoving = 0;

  // A fade field as the step wait of a music fade, in seconds.
  static float StepWait(float milliseconds) { return milliseconds / 1000.0f; }

  void Awake() override;
  void OnDestroy() override;
};
