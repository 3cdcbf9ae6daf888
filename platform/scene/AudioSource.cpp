/*
 * Keeps the playback clock of a sound source and computes how loud it is heard. A source runs one
 * main clip, with a time and a start delay, plus a list of one-shots that each count down their
 * remaining seconds. Awake registers the source with the scene system, Start resets the main
 * clip's state, and Step moves everything on by a frame's time. Volume is worked out on request
 * from the source, listener, mixer group and distance.
 */
#include "platform/scene/AudioSource.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/scene/AudioListener.h"
#include "platform/scene/SceneSystem.h"

namespace eng {

namespace {
bool Finite(float v, const AudioSource& s, const char* what) {
  if (std::isfinite(v)) return true;
  Debug::LogError("AudioSource on '" + s.name() + "': " + what + " refused: not a finite number");
  return false;
}
}  // namespace

void AudioSource::Awake() { SceneSystem::Get().Add(this); }

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Start(0);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::setClip(std::shared_ptr<AudioClip> c) {
  // Setting the same clip again leaves playback running. A different one stops the main clip and
  // rewinds it, while one-shots already started stay in the list.
  if (c == clip_) return;
  clip_ = std::move(c);
  playing_ = paused_ = false;
  time_ = delay_ = 0;
}

void AudioSource::setVolume(float v) {
  if (Finite(v, *this, "volume")) volume_ = std::clamp(v, 0.0f, 1.0f);
}
void AudioSource::setPitch(float p) {
  if (Finite(p, *this, "pitch")) pitch_ = std::clamp(p, -3.0f, 3.0f);
}
void AudioSource::setSpatialBlend(float b) {
  if (Finite(b, *this, "spatial blend")) spatialBlend_ = std::clamp(b, 0.0f, 1.0f);
}
void AudioSource::setPanStereo(float p) {
  if (Finite(p, *this, "stereo pan")) panStereo_ = std::clamp(p, -1.0f, 1.0f);
}
void AudioSource::setMinDistance(float d) {
  if (Finite(d, *this, "minimum distance")) minDistance_ = std::max(0.0f, d);
}
void AudioSource::setMaxDistance(float d) {
  if (Finite(d, *this, "maximum distance")) maxDistance_ = std::max(0.0f, d);
}

void AudioSource::setTime(float t) {
  if (!Finite(t, *this, "time")) return;
  time_ = std::clamp(t, 0.0f, clip_ ? clip_->length() : 0.0f);
}

void AudioSource::Start(float delay) {
  playing_ = true;
  played_ = true;
  paused_ = false;
  // Each start rewinds, so a position given to setTime before Play is lost; set it afterwards.
  time_ = 0;
  delay_ = delay;
  // Step skips the main clip in this frame, so a sound started now does not lose the frame's time
  // before it was heard.
  startedFrame_ = Engine::current().frameCount();
}

void AudioSource::Play() {
  if (!clip_) {
    Debug::LogWarning("AudioSource on '" + name() + "' has no clip to play");
    return;
  }
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("AudioSource on '" + name() + "' is switched off and cannot play");
    return;
  }
  Start(0);
}

void AudioSource::PlayDelayed(float delaySeconds) {
  if (!Finite(delaySeconds, *this, "delay")) return;
  Play();
  // The delay is set after Play because Start clears it to 0.
  if (playing_) delay_ = std::max(0.0f, delaySeconds);
}

void AudioSource::Stop() {
  playing_ = paused_ = false;
  time_ = delay_ = 0;
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  if (!c) {
    Debug::LogWarning("AudioSource on '" + name() + "': PlayOneShot was given no clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("AudioSource on '" + name() + "' is switched off and cannot play");
    return;
  }
  if (!Finite(volumeScale, *this, "one-shot volume")) return;
  // The counter is shared by all sources, so serials tell apart two one-shots of the same clip,
  // even on different sources.
  static std::atomic<unsigned long long> serials{0};
  oneShots_.push_back({c, c->length(), std::max(0.0f, volumeScale), Engine::current().frameCount(), ++serials});
  played_ = true;
}

AudioSource* AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& c, const Vector3& position,
                                          float volume) {
  if (!c) {
    Debug::LogError("AudioSource.PlayClipAtPoint: no clip given");
    return nullptr;
  }
  GameObject* go = GameObject::Create("One shot audio");
  go->transform()->setPosition(position);
  auto* s = go->AddComponent<AudioSource>();
  s->setClip(c);
  s->setSpatialBlend(1.0f);
  s->setVolume(volume);
  s->destroyWhenFinished = true;
  s->Play();
  return s;
}

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

Vector3 AudioSource::position() const { return transform() ? transform()->position() : Vector3::zero(); }

float AudioSource::audibleVolume() const {
  // Covers the main clip alone: this is 0 while just one-shots sound, whose loudness comes from
  // heardVolume.
  if (!playing_ || paused_ || delay_ > 0) return 0.0f;
  return heardVolume();
}

bool AudioSource::held() const { return paused_ || (SceneSystem::Get().listenerPause && !ignoreListenerPause); }

AudioSource::OneShotView AudioSource::oneShot(int i) const {
  const OneShot& o = oneShots_.at(static_cast<std::size_t>(i));
  return {o.clip.get(), std::max(0.0f, o.clip->length() - o.left), o.volumeScale, o.serial};
}

float AudioSource::heardVolume() const {
  if (mute || !isActiveAndEnabled()) return 0.0f;
  SceneSystem& sys = SceneSystem::Get();
  if (sys.listenerPause && !ignoreListenerPause) return 0.0f;
  float v = volume_;
  if (!ignoreListenerVolume) v *= sys.listenerVolume;
  if (outputAudioMixerGroup) v *= outputAudioMixerGroup->gain();
  if (spatialBlend_ > 0) {
    float gain = 1.0f;
    if (AudioListener* l = AudioListener::current()) {
      float d = Vector3::Distance(position(), l->transform()->position());
      if (rolloffMode == AudioRolloffMode::Linear) {
        float span = maxDistance_ - minDistance_;
        // With distances 2 and 10, a listener 4 away gives 1 - 2/8 = 0.75. When the span is not
        // positive the fade becomes a hard cut at the minimum distance.
        gain = span > 0 ? 1.0f - std::clamp((d - minDistance_) / span, 0.0f, 1.0f) : (d <= minDistance_ ? 1.0f : 0.0f);
      } else {
        // Gain falls as minimum over distance: 1 over 4 gives 0.25. Beyond the maximum distance it
        // stops falling instead of reaching silence.
        gain = d <= minDistance_ ? 1.0f : minDistance_ / std::min(d, std::max(maxDistance_, minDistance_));
      }
    }
    // Moves from no distance effect at blend 0 to the full effect at 1: a gain of 0.5 at blend 0.5
    // gives a factor of 0.75. Without a listener the gain stays 1.
    v *= 1.0f + (gain - 1.0f) * spatialBlend_;
  }
  // A mixer group can amplify up to tenfold, so the product may exceed 1 before this.
  return std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::Step(float dt, long long frame) {
  if (!std::isfinite(dt) || dt <= 0 || paused_) return;
  if (SceneSystem::Get().listenerPause && !ignoreListenerPause) return;
  // The sign of the pitch is dropped, so -2 advances time as fast as 2, and 0 holds the sound
  // where it is.
  const float rate = std::fabs(pitch_);
  if (playing_ && frame != startedFrame_) {
    float step = dt;
    if (delay_ > 0) {
      // The delay uses real seconds, not pitch, and what is left of the frame goes to the clip: a
      // delay of 0.1 with a step of 0.25 leaves 0.15 to play.
      float used = std::min(delay_, step);
      delay_ -= used;
      step -= used;
    }
    if (step > 0 && delay_ <= 0) {
      float len = clip_ ? clip_->length() : 0.0f;
      time_ += step * rate;
      if (loop) {
        if (len > 0 && time_ >= len) time_ = std::fmod(time_, len);
      } else if (time_ + 1e-5f >= len) {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  // One-shots ignore the start delay and looping but share the pitch.
  for (auto& o : oneShots_)
    if (o.startedFrame != frame) o.left -= dt * rate;
  std::erase_if(oneShots_, [](const OneShot& o) { return o.left <= 1e-5f; });
  // Runs after finished one-shots are erased, so isPlaying() is current. played_ keeps a source
  // that has not started yet from being destroyed, and the whole object goes, not just this
  // component.
  if (destroyWhenFinished && played_ && !isPlaying() && gameObject()) Destroy(gameObject());
}

}  // namespace eng
