#pragma once
// A music player that shuffles a playlist, plus a pool of effect sources for one-shot
// effects. The UI's tooltip plays its sound through PlaySFX.
#include <memory>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/AudioClip.h"
#include "platform/scene/AudioSource.h"

class SoundManager : public eng::MonoBehaviour {
 public:
  // The latest SoundManager created, or null; never makes one.
  static SoundManager* Instance() { return instance_.get(); }

  std::vector<eng::Ref<eng::AudioSource>> SfxSources;  // in order of preference
  eng::Ref<eng::AudioSource> MusicSource;
  eng::Ref<eng::AudioSource> LiveReportSource;
  std::vector<std::shared_ptr<eng::AudioClip>> audioClips;  // the playlist
  // Clips for callers to hand to PlaySFX.
  std::shared_ptr<eng::AudioClip> popupSFX, DragPlayerStart, DragPlayerRelease, RowClick, cancelSFX, okSFX, popUpSFX,
      specialPopupSFX, MatchPopup;

  void Awake() override;
  void OnEnable() override;
  // A music source that has stopped (track over, or never started) gets a new random track.
  void Update() override;

  // Picks a random track of the playlist for the music source and plays it; with an empty
  // playlist the source replays the clip it holds (and stays quiet when it holds none).
  void RandomPlay();
  // Plays `clip` on the first effect source that is not playing; dropped when all are busy.
  void PlaySFX(const std::shared_ptr<eng::AudioClip>& clip);
  void PlayLiveReport(const std::shared_ptr<eng::AudioClip>& clip);
  void MuteLiveReport(bool mute);
  void ChangeMusic() {}

 private:
  static inline eng::Ref<SoundManager> instance_;
};
