#pragma once
// The vehicle package's helper for sound effects: a child object holding one configured
// audio source, optionally played at once and removed when it has played out.
#include <memory>
#include <string>

namespace eng {

class AudioClip;
class AudioSource;
class GameObject;

// Makes a child object `name` under `parent` (a root object when null) at its origin, with a
// 3D audio source set from the arguments. With destroyAfterFinished the object goes away once
// the source has finished playing; playback and so the removal run on the real clock, so it
// also happens while the game is paused (time scale 0). A source asked to play now that
// cannot play (no clip, switched-off parent) is removed at once instead of lingering, and
// null is returned; otherwise the new source.
AudioSource* NewAudioSource(GameObject* parent, const std::string& name, float minDistance, float maxDistance,
                            float volume, std::shared_ptr<AudioClip> clip, bool loop, bool playNow,
                            bool destroyAfterFinished);

}  // namespace eng
