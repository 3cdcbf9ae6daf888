#pragma once
// The game's scenes by build index: 0 start, 1 main menu ("NewMenu"), 2 gameplay, 3 intro,
// with the templates and settings assets they use.
#include "platform/engine/Engine.h"

namespace scenes {

void RegisterAll(eng::Engine& engine);

}  // namespace scenes
