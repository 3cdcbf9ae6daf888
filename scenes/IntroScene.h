#pragma once
// Scene 3, the intro: four slides with Next and Previous over a gliding camera.
#include "platform/engine/Engine.h"

namespace scenes {

inline constexpr int kIntroSceneIndex = 3;

void BuildIntroScene();
void RegisterIntro(eng::Engine& engine);

}  // namespace scenes
