// The lobby radar of the room controller: while the online panel is open, one dot for every
// other player on the realtime service, each in a free slot of the 20 the radar has.
#include <algorithm>

#include "online/room/ServerHandler.h"
#include "platform/engine/Route.h"

using namespace eng;

void ServerHandler::showPlayerInLooby() {
  const int players = RealtimeClient::Default().CountOfPlayersOnMaster();
  if (!Online_Panel || !Online_Panel->activeInHierarchy()) {
    radarRunning_ = false;  // the panel is gone: the updates stop
    return;
  }
  // The count includes this player, so 0 means the service has not sent one yet: the first
  // update waits for it rather than take an empty lobby for the truth.
  if (players == 0) return;
  const std::size_t before = savedPosRadar.size();
  if (!firstEnteredLobby) {
    showOldPlayersInLobby();
    firstEnteredLobby = true;
  } else if (players != lastPlayerInLobby) {
    if (players > lastPlayerInLobby) showPointOnRadar();
    else removeAPointOnRadar();
    lastPlayerInLobby = players;
  }
  if (savedPosRadar.size() != before) Route::Event("online: radar " + std::to_string(savedPosRadar.size()));
}

void ServerHandler::showOldPlayersInLobby() {
  for (int i = 1; i < RealtimeClient::Default().CountOfPlayersOnMaster(); ++i) showPointOnRadar();
  lastPlayerInLobby = RealtimeClient::Default().CountOfPlayersOnMaster();
}

void ServerHandler::showPointOnRadar() {
  // Never more dots than slots: a busy service fills the radar, it does not stack dots.
  if (static_cast<int>(savedPosRadar.size()) >= kRadarSlots) return;
  const int slot = createRandomPos();
  GameObject* positions = GameObject::Find("PositionsRadar");
  GameObject* points = GameObject::Find("pointsRadar");
  PrefabRef dot = Resources::LoadPrefab("radar_point");
  if (!positions || !points || !dot || slot >= positions->transform()->childCount()) return;
  GameObject* go = Instantiate(dot, positions->transform()->GetChild(slot)->position(), Quaternion::identity());
  if (go) go->transform()->SetParent(points->transform());
}

void ServerHandler::removeAPointOnRadar() {
  if (savedPosRadar.empty()) return;
  radar.push_back(savedPosRadar.back());
  savedPosRadar.pop_back();
  if (GameObject* points = GameObject::Find("pointsRadar")) {
    Transform* t = points->transform();
    if (t->childCount() > 0) Destroy(t->GetChild(t->childCount() - 1)->gameObject());
  }
}

int ServerHandler::createRandomPos() {
  if (radar.empty()) fillingRadarArray();
  const int count = static_cast<int>(radar.size());
  // An index from 0 to count - 2 (0 when one slot is free), as the radar always drew.
  const int top = std::max(0, count - 2);
  const int i = std::uniform_int_distribution<int>(0, top)(radarRandom_);
  const int slot = radar[static_cast<std::size_t>(i)];
  radar.erase(radar.begin() + i);
  savedPosRadar.push_back(slot);
  return slot;
}

void ServerHandler::fillingRadarArray() {
  radar.clear();
  for (int i = 0; i < kRadarSlots; ++i) radar.push_back(i);
}
