#pragma once
// Scene 1, "NewMenu": the main menu. The two run buttons, options with five tabs, the six
// charge icons with the refill countdown, the best score, the recharge, quit and change-name
// pop-ups, the loading screen and the no-connection icon, on overlay canvases worked with
// mouse or touch; each panel moves through an animator with the states the controller plays.
#include "platform/engine/Engine.h"

namespace scenes {

inline constexpr int kMainMenuSceneIndex = 1;
// The refill period of one play charge (scene data), in milliseconds.
inline constexpr float kChargeRefillMs = 15 * 60 * 1000;

void BuildMainMenuScene();
void RegisterMainMenu(eng::Engine& engine);

}  // namespace scenes
