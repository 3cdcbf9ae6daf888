#pragma once
// The profile tab's contents, built under a container the online panel provides (its
// `profilePanel`): the player's avatar (an AvatarImage, with the scene's AvatarClass when none
// is there yet), the statistics texts of ProfileMenu, the level bar (a showLevel) and the
// results pie (PieGraph, four wedges from the template "PieWedge"). The nickname editor and
// its input stay the panel's.
#include "platform/engine/GameObject.h"
#include "shell/profile/ProfileMenu.h"

namespace scenes {

ProfileMenu* BuildProfileTab(eng::GameObject& parent);

}  // namespace scenes
