/*
 * Builds audio clips and copies PCM samples in and out of them. A clip may be silent, hold its
 * samples from the start, or hold a callback that makes them on first access. Both copying calls
 * pass through CheckAccess, which first turns a pending callback into stored data, then judges the
 * request against what is stored. Length, channel count and rate are settled at creation, and the
 * sample buffers made here are sized from them.
 */
#include "platform/scene/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace eng {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float length, int channels, int frequency,
                                             bool withData) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  if (!std::isfinite(length) || length < 0) {
    Debug::LogError("AudioClip '" + c->name + "': length must be a finite number of seconds, 0 or more");
    length = 0;
  }
  c->length_ = length;
  c->channels_ = channels > 0 ? channels : 1;
  c->frequency_ = frequency > 0 ? frequency : 44100;
  if (withData) c->data_.assign(static_cast<std::size_t>(c->samples()) * static_cast<std::size_t>(c->channels_), 0.0f);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::CreateWithData(std::string name, std::vector<float> interleaved, int channels,
                                                     int frequency) {
  if (channels <= 0 || frequency <= 0 || interleaved.size() % static_cast<std::size_t>(channels) != 0) {
    Debug::LogError("AudioClip '" + name + "': samples must be whole frames of 1 or more channels at a positive rate");
    return nullptr;
  }
  const double frames = static_cast<double>(interleaved.size() / static_cast<std::size_t>(channels));
  auto c = Create(std::move(name), static_cast<float>(frames / frequency), channels, frequency);
  c->data_ = std::move(interleaved);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name) { return Resources::Load<AudioClip>(name); }

void AudioClip::SetDataSource(std::function<std::vector<float>()> make) {
  // A clip of zero samples would have no buffer to fill, so it keeps whatever it had. Otherwise
  // the new callback replaces stored samples, and hasData() is true before anything has been made.
  if (samples() <= 0 || !make) return;
  data_.clear();
  source_ = std::move(make);
}

void AudioClip::MakeDataNow() const {
  // The callback is taken out and the member emptied before the call, so a callback that reads
  // this same clip finds nothing pending and cannot start the making again.
  auto make = std::move(source_);
  source_ = nullptr;
  const std::vector<float> made = make();
  data_.assign(static_cast<std::size_t>(samples()) * static_cast<std::size_t>(channels_), 0.0f);
  std::copy_n(made.begin(), std::min(made.size(), data_.size()), data_.begin());
}

bool AudioClip::CheckAccess(const void* buffer, int sampleFrames, int offsetFrames, const char* what) const {
  MakeData();
  const char* why = nullptr;
  // The tests run in order and the first failure is the one reported. A count of 0 passes even
  // with a null buffer, provided the offset lies inside the clip.
  if (data_.empty()) why = "it has no sample data";
  else if (!buffer && sampleFrames > 0) why = "no buffer given";
  else if (sampleFrames < 0) why = "the frame count is negative";
  else if (offsetFrames < 0 || offsetFrames >= dataFrames()) why = "the offset is outside the clip";
  if (!why) return true;
  Debug::LogError("AudioClip '" + name + "': " + what + " refused: " + why);
  return false;
}

bool AudioClip::SetData(const float* interleaved, int sampleFrames, int offsetFrames) {
  if (!CheckAccess(interleaved, sampleFrames, offsetFrames, "SetData")) return false;
  const std::size_t total = data_.size(), ch = static_cast<std::size_t>(channels_);
  std::size_t at = static_cast<std::size_t>(offsetFrames) * ch;
  for (std::size_t i = 0, n = static_cast<std::size_t>(sampleFrames) * ch; i < n; ++i) {
    data_[at] = interleaved[i];
    // Wrapping happens per float, but offset and total are whole frames, so channels stay aligned.
    // In a stereo clip of 4 frames, writing 2 frames from frame 3 fills floats 6, 7, 0 and 1.
    if (++at == total) at = 0;
  }
  return true;
}

bool AudioClip::GetData(float* out, int sampleFrames, int offsetFrames) const {
  if (!CheckAccess(out, sampleFrames, offsetFrames, "GetData")) return false;
  const std::size_t total = data_.size(), ch = static_cast<std::size_t>(channels_);
  std::size_t at = static_cast<std::size_t>(offsetFrames) * ch;
  for (std::size_t i = 0, n = static_cast<std::size_t>(sampleFrames) * ch; i < n; ++i) {
    out[i] = data_[at];
    if (++at == total) at = 0;
  }
  return true;
}

}  // namespace eng
