#include "platform/scene/AudioClip.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace eng {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float length, int channels, int frequency) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  if (!std::isfinite(length) || length < 0) {
    Debug::LogError("AudioClip '" + c->name + "': length must be a finite number of seconds, 0 or more");
    length = 0;
  }
  c->length_ = length;
  c->channels_ = channels > 0 ? channels : 1;
  c->frequency_ = frequency > 0 ? frequency : 44100;
  return c;
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name) { return Resources::Load<AudioClip>(name); }

}  // namespace eng
