#pragma once
// Layer names the scenes use.
#include "platform/engine/Engine.h"

namespace scenes {

// Names a layer unless another part of the game already did; returns its number. Throws
// (a scene configuration fault) when all 24 user layers are taken.
int EnsureLayer(eng::Engine& engine, const char* name);

}  // namespace scenes
