#pragma once
// The in-run HUD of scene 2: the HUD controller with its points and distance rows, the
// speedometer lamps, the battery needle and the boost gauge with its button, each on its own
// overlay canvas on the gauge objects the run hides at its end.
#include "platform/engine/GameObject.h"

namespace scenes {

struct HudGauges {
  eng::GameObject* hud = nullptr;          // the HUD root
  eng::GameObject* speedoMeter = nullptr;  // gauge objects, hidden at the run's end
  eng::GameObject* feulMeter = nullptr;
  eng::GameObject* boostGauge = nullptr;
  eng::GameObject* distanceCounter = nullptr;
  eng::GameObject* spawn = nullptr;  // the start marker distances are measured from
};

void BuildHud(const HudGauges& g);

}  // namespace scenes
