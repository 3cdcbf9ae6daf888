#include "platform/audio/AudioOutput.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/engine/Debug.h"

namespace eng {

namespace {
// Kept queued: below the low mark the frame tops the queue up to the high one.
constexpr int kLowFrames = AudioOutput::kRate * 60 / 1000, kHighFrames = AudioOutput::kRate * 90 / 1000;
constexpr int kBytesPerFrame = 2 * static_cast<int>(sizeof(float));

// Neither a sound card nor a sound server: the audio libraries are not woken (they would only
// print their own complaints about the missing hardware).
bool SoundPossible() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (std::getenv("PULSE_SERVER") || fs::exists("/dev/snd", ec)) return true;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
    for (const char* server : {"pulse/native", "pipewire-0"})
      if (fs::exists(fs::path(run) / server, ec)) return true;
  return false;
}
}  // namespace

AudioOutput::~AudioOutput() { Close(); }

void AudioOutput::Close() {
  closed_ = true;
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sdlInit_ = false;
}

bool AudioOutput::TryOpen() {
  // A driver asked for by name is left to SDL (its "dummy" is caught below).
  if (!std::getenv("SDL_AUDIODRIVER") && !SoundPossible()) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  sdlInit_ = true;
  const char* current = SDL_GetCurrentAudioDriver();
  if (!current || std::strcmp(current, "dummy") == 0 || std::strcmp(current, "disk") == 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = nullptr;  // queue mode
  // No allowed changes: SDL converts to whatever the device really takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return false;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::LateFrame() {
  if (closed_) return;
  if (!tried_) {
    tried_ = true;
    if (!TryOpen()) {
      Debug::Log("Audio: no sound device; running silent");
      Close();
      return;
    }
  }
  const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / kBytesPerFrame);
  if (queued >= kLowFrames) return;
  const int frames = kHighFrames - queued;
  buffer_.resize(2 * static_cast<std::size_t>(frames));
  mixdown_.Mix(buffer_.data(), frames, kRate);
  if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(frames * kBytesPerFrame)) != 0) {
    Debug::LogWarning(std::string("Audio: the sound device stopped taking samples (") + SDL_GetError() + "); running silent");
    Close();
  }
}

}  // namespace eng
