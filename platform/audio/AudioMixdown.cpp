#include "platform/audio/AudioMixdown.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/scene/AudioClip.h"
#include "platform/scene/AudioListener.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/SceneSystem.h"

namespace eng {

namespace {

// One channel's sample at a frame, silent outside the data unless the clip wraps.
inline float Sample(const AudioClip& c, long long frame, int channel, bool wrap) {
  const long long n = c.dataFrames();
  if (frame >= n) {
    if (!wrap || n == 0) return 0.0f;
    frame %= n;
  }
  if (frame < 0) return 0.0f;
  return c.data()[frame * c.channels() + std::min(channel, c.channels() - 1)];
}

// Adds the clip from `cursor` on at `step` clip seconds per output frame; returns where it
// got to. A clip that does not loop stops at its length.
double Render(const AudioClip& c, double cursor, double step, bool loop, float gl, float gr, float* out, int frames) {
  const double len = c.length();
  if (len <= 0) return cursor;
  const double freq = c.frequency();
  const int right = c.channels() > 1 ? 1 : 0;
  const bool silent = gl <= 0 && gr <= 0;
  for (int i = 0; i < frames; ++i) {
    if (cursor >= len) {
      if (!loop) return cursor;
      cursor = std::fmod(cursor, len);
    }
    if (!silent) {
      const double pos = cursor * freq;
      const long long f0 = static_cast<long long>(pos);
      const float t = static_cast<float>(pos - static_cast<double>(f0));
      const float l = Sample(c, f0, 0, loop) * (1 - t) + Sample(c, f0 + 1, 0, loop) * t;
      const float r = right ? Sample(c, f0, right, loop) * (1 - t) + Sample(c, f0 + 1, right, loop) * t : l;
      out[2 * i] += l * gl;
      out[2 * i + 1] += r * gr;
    }
    cursor += step;
  }
  if (loop && cursor >= len) cursor = std::fmod(cursor, len);
  return cursor;
}

// Balance: the far side fades as the pan moves towards the other.
void PanGains(float pan, float gain, float& gl, float& gr) {
  pan = std::clamp(pan, -1.0f, 1.0f);
  gl = gain * (pan > 0 ? 1 - pan : 1.0f);
  gr = gain * (pan < 0 ? 1 + pan : 1.0f);
}

float SourcePan(const AudioSource& s, const AudioListener* listener) {
  float pan = s.panStereo();
  const float blend = s.spatialBlend();
  if (blend > 0 && listener) {
    const Transform* lt = listener->transform();
    Vector3 to = s.position() - lt->position();
    const float d = to.magnitude();
    // Never fully one-sided: a car just to the right is still heard a little on the left.
    const float side = d > 1e-4f ? 0.8f * Vector3::Dot(to / d, lt->right()) : 0.0f;
    pan = pan * (1 - blend) + side * blend;
  }
  return pan;
}

}  // namespace

void AudioMixdown::Reset() {
  voices_.clear();
  shots_.clear();
}

void AudioMixdown::Mix(float* out, int frames, int rate) {
  Mix(SceneSystem::Get().audioSources(), out, frames, rate);
}

void AudioMixdown::Mix(const std::vector<AudioSource*>& sources, float* out, int frames, int rate) {
  if (!out || frames <= 0) return;
  std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
  if (rate <= 0) return;
  ++mixCount_;
  const AudioListener* listener = AudioListener::current();
  const double block = static_cast<double>(frames) / rate;

  for (AudioSource* s : sources) {
    if (!s) continue;
    const int id = s->GetInstanceID();
    const double rateScale = std::fabs(s->pitch());
    const double step = rateScale / rate;
    const bool held = s->held();
    const AudioClip* clip = s->clip().get();
    const bool ownClip = s->clipStarted() && clip && clip->hasData();
    const int shots = s->oneShotCount();
    if (!ownClip && shots == 0) continue;
    float gl = 0, gr = 0;
    PanGains(SourcePan(*s, listener), 1.0f, gl, gr);

    if (ownClip) {
      auto [it, fresh] = voices_.try_emplace(id);
      Voice& v = it->second;
      const float t = s->time();
      if (!fresh) {
        // Normal playback moves the source's time forward by about what was mixed since.
        const double delta = t - v.lastTime, slack = (block + 0.05) * rateScale + 1e-3, len = clip->length();
        const bool steady = (delta >= -1e-4 && delta <= slack) ||
                            (s->loop && len > 0 && delta + len >= -1e-4 && delta + len <= slack);
        if (!steady || v.clip != clip) fresh = true;
      }
      if (fresh) v.cursor = t;
      v.clip = clip;
      v.lastTime = t;
      v.mix = mixCount_;
      if (!held && s->delayLeft() <= 0) {
        const float gain = s->audibleVolume();
        v.cursor = Render(*clip, v.cursor, step, s->loop, gl * gain, gr * gain, out, frames);
      }
    }

    if (shots > 0) {
      const float heard = s->heardVolume();
      for (int i = 0; i < shots; ++i) {
        const AudioSource::OneShotView o = s->oneShot(i);
        if (!o.clip || !o.clip->hasData()) continue;
        auto [it, fresh] = shots_.try_emplace(o.serial);
        Shot& shot = it->second;
        if (fresh) shot.cursor = o.time;
        shot.mix = mixCount_;
        if (held) continue;
        const float gain = heard * o.volumeScale;
        shot.cursor = Render(*o.clip, shot.cursor, step, false, gl * gain, gr * gain, out, frames);
      }
    }
  }

  // Sources that stopped (or went away) start afresh when they sound again.
  std::erase_if(voices_, [&](const auto& kv) { return kv.second.mix != mixCount_; });
  std::erase_if(shots_, [&](const auto& kv) { return kv.second.mix != mixCount_; });
  for (std::size_t i = 0, n = 2 * static_cast<std::size_t>(frames); i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace eng
