#pragma once
// The arena's AI car templates "Arena_AI_Car1" to "Arena_AI_Car3": the vehicle package's AI
// car on the player car's body and wheels, one paint each, following the arena's waypoints.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace devtools {

// Registers the templates (again over any earlier ones); returns their names.
std::vector<std::string> RegisterArenaAICars(eng::Engine& engine);

}  // namespace devtools
