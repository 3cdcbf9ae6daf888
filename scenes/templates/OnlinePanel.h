#pragma once
// The gameplay scene's online panel: the lobby's three tabs, own card, opponent cards,
// room timer, radar, connection indicator, run, cancel and wait buttons and the nickname
// editor, on an overlay canvas above the HUD; with the lobby's sounds and the connection
// keeper beside it. The scene hides it in a solo run (the room controller and the panel
// itself switch it off).
class ServerHandler;

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace scenes {

// The opponent card "Opponent" and the radar's dot "radar_point".
void RegisterOnlinePanelTemplates(eng::Engine& engine);
// Builds the panel and its neighbours and hands the panel to the room controller.
eng::GameObject* BuildOnlinePanel(ServerHandler* room);

}  // namespace scenes
