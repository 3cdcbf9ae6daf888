#pragma once
// Scene 2, the gameplay scene: a solo highway run by day, with the room controller, the run
// controller, the chase camera, the car templates, the settings assets "ZEP_Properties" and
// "ZEP_PlayerVehicles", the touch controls and the HUD objects the run reaches.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace scenes {

inline constexpr int kGameplaySceneIndex = 2;

// Registers the car templates, the two settings assets, the layers the run uses and the scene.
void RegisterGameplay(eng::Engine& engine);
// Builds the scene's objects (the builder registered for build index 2).
void BuildGameplayScene();

// The settings assets with the values this game ships; the car list from the given templates.
void RegisterGameplaySettings(eng::Engine& engine, const std::vector<std::string>& carTemplates);

}  // namespace scenes
