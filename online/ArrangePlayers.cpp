#include "online/ArrangePlayers.h"

#include <algorithm>
#include <charconv>

#include "online/room/ServerHandler.h"

using namespace eng;

namespace {

constexpr float kGoneZ = -10;  // a car that is gone sorts to the end

// The integer value of a decimal id; false for anything else.
bool ParseId(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc{} && p == s.data() + s.size();
}

void DestroyChildren(Transform* t) {
  if (!t) return;
  for (int i = t->childCount() - 1; i >= 0; --i) Engine::current().Destroy(t->GetChild(i)->gameObject());
}

}  // namespace

void ArrangePlayers::Start() { instance = this; }

void ArrangePlayers::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void ArrangePlayers::createPositionDictionary() {
  posDictionary.clear();
  ServerHandler* room = ServerHandler::instance.get();
  if (!room) return;
  for (auto& [id, car] : room->playersArray)
    posDictionary.emplace_back(id, car ? car->transform()->position().z : kGoneZ);
}

void ArrangePlayers::sortPosPlayers() {
  std::vector<std::pair<std::string, float>> order = posDictionary;
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  sortedPosID.clear();
  sortedPos.clear();
  for (auto& [id, z] : order) {
    sortedPosID.push_back(id);
    sortedPos.push_back(z);
  }
  if (!sortedPosID.empty()) fisrtPlayerId = sortedPosID.front();
}

void ArrangePlayers::sortPlayers() {
  createPositionDictionary();
  sortPosPlayers();
}

void ArrangePlayers::sortPlayersByBot() {
  createPositionDictionary();
  if (GameObject* bot = GameObject::Find("Bot_Car(Clone)")) posDictionary.emplace_back("0", bot->transform()->position().z);
  sortPosPlayers();
}

int ArrangePlayers::lastPlayerID() {
  // Asked only during a race, after a sort; before that there is nobody to name.
  if (sortedPosID.empty()) return 0;
  const std::vector<int>* out = ServerHandler::instance ? &ServerHandler::instance->gameData.defeatedId : nullptr;
  for (int i = static_cast<int>(sortedPosID.size()) - 1; i >= 0; --i) {
    int id = 0;
    if (!ParseId(sortedPosID[static_cast<size_t>(i)], id)) continue;
    if (out && std::find(out->begin(), out->end(), id) != out->end()) continue;
    lastPlayersIndex = i;
    break;
  }
  // Every id out: the previous index stands (within the current order).
  lastPlayersIndex = std::clamp(lastPlayersIndex, 0, static_cast<int>(sortedPosID.size()) - 1);
  int id = 0;
  return ParseId(sortedPosID[static_cast<size_t>(lastPlayersIndex)], id) ? id : 0;
}

std::string ArrangePlayers::getPlayerName(const std::string& id) const {
  if (ServerHandler* room = ServerHandler::instance.get())
    for (auto& p : room->players)
      if (p.id == id) return p.name;
  return {};
}

void ArrangePlayers::deletAllChild() {
  DestroyChildren(transform());
  if (tales) DestroyChildren(tales->transform());
}
