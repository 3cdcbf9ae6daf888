#pragma once
// The player car templates of the gameplay scene (the vehicle list's cars and the networked
// car "Davar_Aro_zuzuvoruvuz"), registered by name with the engine.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace scenes {

// Registers every player car template; returns their names in vehicle-list order.
std::vector<std::string> RegisterPlayerCarTemplates(eng::Engine& engine);

}  // namespace scenes
