#pragma once
// The developer scene "arena" (`game --dev-scene arena`): the template's arena mode on a square
// platform over a dead zone, with three AI cars, the player's chosen car (arrows or WASD in a
// window), the intro camera, its skip button and the chase camera.
#include <string>

#include "platform/engine/Engine.h"

namespace devtools {

class ArenaScene {
 public:
  static inline const std::string kName = "arena";
  static void Build();
  // The AI car templates the scene spawns (registered with the scenes).
  static void RegisterTemplates(eng::Engine& engine);
};

}  // namespace devtools
