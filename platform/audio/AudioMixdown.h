#pragma once
// Turns the engine's audio sources into stereo samples. Each source's clip is read from its
// own playback position, resampled to the output rate, panned and scaled by what the listener
// hears of it. A read cursor per source (and per one-shot) keeps consecutive mixes seamless;
// it follows the source again when the source's time jumps (played from the start, set, a new
// clip). No device here: the output system feeds the result to one.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

class AudioSource;
class AudioClip;

class AudioMixdown {
 public:
  // Writes `frames` interleaved stereo frames at `rate` Hz into `out` (2 × frames floats),
  // clipped to -1..1. The sources are those to hear; null entries are skipped.
  void Mix(const std::vector<AudioSource*>& sources, float* out, int frames, int rate);
  // The running engine's live sources (those its scene system steps).
  void Mix(float* out, int frames, int rate);
  // Forgets every cursor: the next mix starts each source at its time().
  void Reset();

 private:
  struct Voice {
    const AudioClip* clip = nullptr;
    double cursor = 0;    // seconds into the clip read so far
    float lastTime = 0;   // the source's time() at the last mix
    std::uint64_t mix = 0;
  };
  struct Shot {
    double cursor = 0;
    std::uint64_t mix = 0;
  };
  std::unordered_map<int, Voice> voices_;
  std::unordered_map<unsigned long long, Shot> shots_;  // by one-shot serial
  std::uint64_t mixCount_ = 0;
};

}  // namespace eng
