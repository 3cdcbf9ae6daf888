#pragma once
// The online result page of the gameplay scene (the room controller's Result_Canvas and the run
// controller's result panel in a bot race), its five card templates, and the HUD's standings
// strip with its icon, tail and start-marker templates.
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

class ServerHandler;
class ZEP_GameplayHandler;

namespace scenes {

// The card templates "Player_survived", "Player_inGame", "Player_Feul", "Player_wrecked",
// "Player_blast", the strip's icon "rank_icon", "tale" and "playerEmpty".
void RegisterResultPageTemplates(eng::Engine& engine);
// The page (inactive) in the scene being built; returns it.
eng::GameObject* BuildResultPage();
// The standings strip's components on the HUD object `ranking`.
void BuildStandingsStrip(eng::GameObject* ranking);

}  // namespace scenes
