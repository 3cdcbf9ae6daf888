#pragma once
// Sends the mixdown of the running engine's sources to the sound device: float stereo at
// 48 kHz, queued once a frame to keep about 80 ms ahead (no audio thread of our own). Made by
// whoever wants sound — the windowed game; headless runs and tests never make one. Without a
// device (or with SDL_AUDIODRIVER=dummy) it says so once and stays silent.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioMixdown.h"
#include "platform/engine/Engine.h"

namespace eng {

class AudioOutput : public EngineSystem {
 public:
  static constexpr int kRate = 48000;
  AudioOutput() = default;
  ~AudioOutput() override;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // After the scene system has moved the sources on.
  void LateFrame() override;
  // Closes the device (if open) for good: the system does nothing from then on.
  void Close();
  bool open() const { return device_ != 0; }

 private:
  bool TryOpen();
  bool tried_ = false, closed_ = false, sdlInit_ = false;
  std::uint32_t device_ = 0;
  AudioMixdown mixdown_;
  std::vector<float> buffer_;
};

// Makes sure the running engine sends its sound to the device.
inline AudioOutput& EnsureAudioOutput() { return Engine::current().System<AudioOutput>(); }

}  // namespace eng
