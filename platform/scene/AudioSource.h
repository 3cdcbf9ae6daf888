#pragma once
// Audio sources. Headless a source keeps its settings and its playback position, which runs
// on the real (unscaled) clock times the pitch, as sound does: the time scale never slows it.
// A clip that is not looping stops by itself once its length has played; PlayOneShot layers
// a clip over the source's own until that clip's length has passed.
//
// Playback runs from the frame after the one it started in. While the listener is paused
// (AudioListener::setPause) sources that do not ignore the pause hold their place and stay
// playing. Switching a source off stops it; switching it on plays it when playOnAwake is set.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Vector.h"
#include "platform/scene/AudioClip.h"
#include "platform/scene/AudioMixer.h"

namespace eng {

enum class AudioRolloffMode { Logarithmic, Linear };

class AudioSource : public Behaviour {
 public:
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A different clip stops what is playing.
  void setClip(std::shared_ptr<AudioClip> c);

  float volume() const { return volume_; }
  // Kept within 0..1; non-finite values are refused with an error line.
  void setVolume(float v);
  float pitch() const { return pitch_; }
  // Kept within -3..3; non-finite values are refused.
  void setPitch(float p);
  float spatialBlend() const { return spatialBlend_; }
  void setSpatialBlend(float b);  // 0: flat, 1: fully 3D
  float panStereo() const { return panStereo_; }
  void setPanStereo(float p);
  float minDistance() const { return minDistance_; }
  void setMinDistance(float d);
  float maxDistance() const { return maxDistance_; }
  void setMaxDistance(float d);

  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  bool ignoreListenerPause = false;
  bool ignoreListenerVolume = false;
  int priority = 128;
  float dopplerLevel = 1.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
  // Destroy the source's object once what it was asked to play has played out (sound effects
  // made for one play).
  bool destroyWhenFinished = false;

  // Plays the clip from the start. Without a clip, or on a source that is switched off, it
  // gives a warning and does nothing.
  void Play();
  void PlayDelayed(float delaySeconds);
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  // A new object "One shot audio" at `position` that plays the clip in 3D and goes away when
  // it has finished. Returns its source (null, with an error line, without a clip).
  static AudioSource* PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vector3& position,
                                      float volume = 1.0f);

  // Playing, waiting out PlayDelayed, or sounding a one-shot; false while paused.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the clip.
  float time() const { return time_; }
  void setTime(float t);
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }
  Vector3 position() const;
  // What the listener hears of the source's own clip now (0..1): volume, mute, listener
  // volume and pause, the mixer group's gain and distance to the listener.
  float audibleVolume() const;

  // Read-only views for the mixer.
  // The own clip was started and has not ended or been stopped (it may be delayed or paused).
  bool clipStarted() const { return playing_; }
  float delayLeft() const { return delay_; }
  // Playback holds its place: the source is paused, or the listener's pause holds it.
  bool held() const;
  // What the listener would hear of anything the source sounds, whatever it plays: volume,
  // mute, listener volume and pause, the mixer group's gain and distance (one-shots use it).
  float heardVolume() const;
  struct OneShotView {
    const AudioClip* clip;
    float time;  // seconds played
    float volumeScale;
    unsigned long long serial;  // unique to this one-shot in the process
  };
  OneShotView oneShot(int i) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Playback step by `dt` seconds of real time (the scene system calls it every frame).
  void Step(float dt, long long frame);

 private:
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float left;
    float volumeScale;
    long long startedFrame;
    unsigned long long serial;
  };
  void Start(float delay);
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1, pitch_ = 1, spatialBlend_ = 0, panStereo_ = 0, minDistance_ = 1, maxDistance_ = 500;
  bool playing_ = false, paused_ = false, played_ = false;
  float time_ = 0, delay_ = 0;
  long long startedFrame_ = -1;
  std::vector<OneShot> oneShots_;
};

}  // namespace eng
