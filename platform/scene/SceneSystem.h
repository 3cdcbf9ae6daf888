#pragma once
// Drives the render-side objects once a frame, after Update, routines, invocations and tweens:
// animators and legacy animations (scaled clock unless told otherwise), particle systems, audio
// sources (real clock) and mixer transitions. Keeps the listener's global volume and pause.
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

namespace eng {

class Animator;
class Animation;
class ParticleSystem;
class AudioSource;
class AudioMixer;

class SceneSystem : public EngineSystem {
 public:
  // The running engine's.
  static SceneSystem& Get();

  void Add(Animator* a);
  void Add(Animation* a);
  void Add(ParticleSystem* p);
  void Add(AudioSource* s);
  void Add(const std::shared_ptr<AudioMixer>& m);
  // The live audio sources it steps (the mixer reads them).
  std::vector<AudioSource*> audioSources() const;

  float listenerVolume = 1.0f;
  bool listenerPause = false;

  void PostUpdate() override;
  int order() const override { return 50; }
  SceneSystem();
  ~SceneSystem() override;

 private:
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<Animation>> animations_;
  std::vector<Ref<ParticleSystem>> particles_;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<std::weak_ptr<AudioMixer>> mixers_;
};

}  // namespace eng
