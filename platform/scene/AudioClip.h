#pragma once
// Audio clips. Headless a clip is its name and length; the sound data comes with the
// renderer's audio back end later.
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class AudioClip {
 public:
  std::string name;
  // `length` in seconds; a negative or non-finite length becomes 0 (with an error line).
  static std::shared_ptr<AudioClip> Create(std::string name, float length, int channels = 2, int frequency = 44100);
  // The clip registered under that name with the engine's resources; null, with an error
  // line naming it, when there is none.
  static std::shared_ptr<AudioClip> Load(std::string_view name);

  float length() const { return length_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  int samples() const { return static_cast<int>(length_ * static_cast<float>(frequency_)); }

 private:
  float length_ = 0;
  int channels_ = 2;
  int frequency_ = 44100;
};

}  // namespace eng
