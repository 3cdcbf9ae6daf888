#pragma once
// A table of named sounds, each on its own audio source made when the manager is created,
// played and stopped by name.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/AudioClip.h"
#include "platform/scene/AudioSource.h"

struct Sound {
  std::string Name;  // the lookup key
  std::shared_ptr<eng::AudioClip> Clip;
  float Volum = 1;
  float Pitch = 1;
  bool Loop = false;
  eng::Ref<eng::AudioSource> Source;  // filled when the AudioManager is created
};

class AudioManager : public eng::MonoBehaviour {
 public:
  static constexpr const char* kNotFound = "Null Name Sound Clip or not Found! ";
  // The last AudioManager created.
  static inline eng::Ref<AudioManager> InstanceAudio;

  std::vector<Sound> sounds;  // order matters: the first of a shared name wins

  void Awake() override;
  // Plays (from the start) or stops the first sound called `name`; a null or unknown name
  // logs one warning and touches nothing.
  void PlayClip(const char* name);
  void StopClip(const char* name);

 private:
  Sound* Find(const char* name);
};
