#pragma once
// The scene's sounds, synthesized: every clip the scenes make comes from here with samples
// that fit its name and length (engine hums loop seamlessly, blips are enveloped tones,
// crashes filtered noise, the music layers quiet chord loops). Made once per process and
// shared: asking again for the same name and length gives the same clip. Deterministic (its
// own fixed-seed noise; the engine's random source is never drawn).
#include <memory>
#include <string>

#include "platform/scene/AudioClip.h"

namespace scenes {

std::shared_ptr<eng::AudioClip> SoundClip(const std::string& name, float seconds);
// A fresh clip made the same way, not kept (what SoundClip keeps).
std::shared_ptr<eng::AudioClip> SynthesizeSound(const std::string& name, float seconds);

}  // namespace scenes
