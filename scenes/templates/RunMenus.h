#pragma once
// The gameplay scene's menus: the in-run menu handler with its options menu and charge
// dialogs, the pause menu "PauseMenu" with its pages and switches, the solo result panel
// and the scene's music player.
#include "platform/engine/GameObject.h"

namespace scenes {

// Builds the menus in the scene being built; `hud` is the gameplay HUD the menus hide.
eng::GameObject* BuildRunMenus(eng::GameObject* hud);

}  // namespace scenes
