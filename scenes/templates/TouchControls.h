#pragma once
// The gameplay scene's touch driving controls: a UI root with its event camera and the
// buttons of QVD_MobileButtons (gas, brake and its second visual, left, right, handbrake,
// nitrous, gear), laid out for the mobile screen.
#include "platform/engine/GameObject.h"

namespace scenes {

// Builds the controls in the scene being built; returns their root object.
eng::GameObject* BuildTouchControls();

}  // namespace scenes
