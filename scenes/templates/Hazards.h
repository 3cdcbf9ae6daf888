#pragma once
// The hazards of scene 2: the smoke column and hole templates, the wreck chunks with their
// spawner, and the hole triggers along the road.
#include "platform/engine/Engine.h"
#include "scenes/templates/Highway.h"

namespace scenes {

// Registers the templates "SmokeColumn" and "Hole".
void RegisterHazardTemplates(eng::Engine& engine);
// Builds the wreck chunks under `chunks` (the switchboard's chunk object), the wreck spawner
// and the hole triggers.
void BuildHazards(eng::GameObject* chunks);
// One wreck chunk under `parent`, switched off: three parts, a solid "DestroyerObject" box over
// the two middle lanes and a road-wide "Chunk" trigger at its far end, lying on a road at
// height `roadY` (the scene's road unless told).
eng::GameObject* BuildWreckChunk(eng::GameObject* parent, int index, float roadY = kRoadY);

}  // namespace scenes
