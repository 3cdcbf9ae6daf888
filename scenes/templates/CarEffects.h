#pragma once
// The small effect components of the player car templates.
#include "platform/engine/GameObject.h"

namespace scenes {

// Adds the side spray; the room's car (`networked`) also gets its player
// colours and the bot race's strip of networking parts.
void AddCarEffects(eng::GameObject& car, bool networked);

}  // namespace scenes
