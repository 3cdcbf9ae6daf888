#pragma once
// The chasing explosion wave of scene 2 (the object "Cube" with its animator, the alarm
// lights, the red alert overlay and the blast) and the timing of the wave music.
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace scenes {

// Builds the wave and the music timing in the scene being built; `gauges` are hidden at the
// catch, the red alert overlay and the alarm beacons go under `hud`, the rear view that shows
// the wave while it is near rides on the chase camera's rig `viewRig`. Returns the wave object.
eng::GameObject* BuildChasingWave(const std::vector<eng::Ref<eng::GameObject>>& gauges, eng::Transform* hud,
                                  eng::Transform* viewRig);

}  // namespace scenes
