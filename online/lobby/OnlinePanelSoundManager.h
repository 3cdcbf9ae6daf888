#pragma once
// The lobby's sounds: the matchmaking music from the online scene's first frame until the
// race starts (the room controller stops it and the nuclear alarm then), walkie-talkie
// chatter every 5 to 8 s during the first 30 s, and the buttons' clicks. The first copy is
// `instance`; a later copy destroys its own object. Main thread only.
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/AudioClip.h"

namespace eng {
class AudioSource;
}

class OnlinePanelSoundManager : public eng::MonoBehaviour {
 public:
  static eng::Ref<OnlinePanelSoundManager> instance;
  static constexpr float kChatterSeconds = 30;

  std::minstd_rand rand{std::random_device{}()};
  eng::Ref<eng::AudioSource> matchMakingMusic;
  eng::Ref<eng::AudioSource> nuclearAlarm;
  eng::Ref<eng::AudioSource> walkyTalky;
  std::vector<std::shared_ptr<eng::AudioClip>> _walkyTalky;
  eng::Ref<eng::AudioSource> clickSounds;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  eng::Coroutine WalkyTalkySounds();
  void StopWalkyTalky();
  void OnClickButtuns(const std::shared_ptr<eng::AudioClip>& clip);
  // The race started: the music and the alarm stop.
  void StopLobbySounds();

 private:
  eng::Coroutine stopChatterLater();
};
