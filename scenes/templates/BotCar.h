#pragma once
// The bot race's car template "Bot_Car": the AI car with the bot race's changes, its wheels,
// damage smoke, crash sounds and tuning. It follows the bot road's waypoints; its ground
// shadow is the scene's "BotShadow".
#include "platform/engine/Engine.h"

namespace scenes {

inline constexpr const char* kBotCarTemplate = "Bot_Car";

void RegisterBotCarTemplate(eng::Engine& engine);

}  // namespace scenes
