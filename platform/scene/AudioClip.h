#pragma once
// Audio clips: a name and a length, and optionally the PCM samples the mixer plays (float,
// channels interleaved). A clip without samples is silent; the length stays what playback
// state runs on either way.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioClip {
 public:
  std::string name;
  // `length` in seconds; a negative or non-finite length becomes 0 (with an error line).
  // `withData` gives the clip zeroed samples for its whole length, to fill with SetData.
  static std::shared_ptr<AudioClip> Create(std::string name, float length, int channels = 2, int frequency = 44100,
                                           bool withData = false);
  // A clip made of the given interleaved samples; its length is what they last. Null, with
  // an error line, when the sample count is not a whole number of frames.
  static std::shared_ptr<AudioClip> CreateWithData(std::string name, std::vector<float> interleaved, int channels,
                                                   int frequency);
  // The clip registered under that name with the engine's resources; null, with an error
  // line naming it, when there is none.
  static std::shared_ptr<AudioClip> Load(std::string_view name);

  float length() const { return length_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  int samples() const { return static_cast<int>(length_ * static_cast<float>(frequency_)); }

  // Writes / reads `sampleFrames` frames from frame `offsetFrames` on; past the end they wrap
  // to the start. False, with an error line, on a clip without data, an offset outside the
  // clip or a negative count.
  bool SetData(const float* interleaved, int sampleFrames, int offsetFrames = 0);
  bool GetData(float* out, int sampleFrames, int offsetFrames) const;

  bool hasData() const { return source_ || !data_.empty(); }
  // The samples as stored (dataFrames() × channels() floats); empty without data.
  const float* data() const {
    MakeData();
    return data_.data();
  }
  int dataFrames() const {
    MakeData();
    return static_cast<int>(data_.size()) / channels_;
  }

  // Samples made when they are first read or written (the mixer playing the clip), so a clip
  // nobody hears, as in a headless run, never costs their making. `make` gives interleaved
  // samples; they fill the clip's length from its start (the rest stays silent, extra ones
  // are dropped). Ignored on a clip of no length.
  void SetDataSource(std::function<std::vector<float>()> make);

 private:
  bool CheckAccess(const void* buffer, int sampleFrames, int offsetFrames, const char* what) const;
  void MakeData() const {
    if (source_) MakeDataNow();
  }
  void MakeDataNow() const;
  float length_ = 0;
  int channels_ = 2;
  int frequency_ = 44100;
  mutable std::vector<float> data_;
  mutable std::function<std::vector<float>()> source_;
};

}  // namespace eng
