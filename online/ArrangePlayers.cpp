/*
 * Ranks the cars of a race by their z position and shows the ranking as icons on a horizontal
 * strip. FixedUpdate drives arranging(), which has two modes: against a bot it moves a fixed set
 * of icons, otherwise it rebuilds the icons when the roster count changes and moves them when it
 * doesn't. Sorting fills two parallel lists, ids and positions, which the layout and the place
 * queries read, so their answers are as fresh as the last sort. Avatars links an id or a fixed key
 * to its icon, and moves go through it.
 */
#include "online/ArrangePlayers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "online/RankData.h"
#include "online/room/ServerHandler.h"
#include "run/ZEP_GameplayHandler.h"

using namespace eng;

namespace {

constexpr float kGoneZ = -10;      // a car that is gone sorts to the end
constexpr float kLevel = 1e-3f;    // metres: a leader this close to the reference is level with it
constexpr const char* kBotCar = "Bot_Car(Clone)";
constexpr const char* kMarker = "playerEmpty";

// The integer value of a decimal id; false for anything else.
bool ParseId(const std::string& s, int& out) {
  // Comparing the end pointer rejects trailing text: "12a" parses 12 but returns false. The output
  // may already be written then, so callers must go by the result.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc{} && p == s.data() + s.size();
}

// Counts down so that the remaining indices stay valid even if a destroyed child leaves the list
// at once.
void DestroyChildren(Transform* t) {
  if (!t) return;
  for (int i = t->childCount() - 1; i >= 0; --i) Engine::current().Destroy(t->GetChild(i)->gameObject());
}

float Z(GameObject* go) { return go->transform()->position().z; }

}  // namespace

void ArrangePlayers::Start() { instance = this; }

// Clears the shared instance just when it still points here, so a newer object that has taken over
// keeps it.
void ArrangePlayers::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

// ---- order ---------------------------------------------------------------------------------

void ArrangePlayers::createPositionDictionary() {
  posDictionary.clear();
  ServerHandler* room = ServerHandler::instance.get();
  if (!room) return;
  // A player whose car reference is empty still gets an entry, at the same position as those who
  // left. Without a room the list stays empty.
  for (auto& [id, car] : room->playersArray) posDictionary.emplace_back(id, car ? Z(car.get()) : kGoneZ);
  for (auto& gone : room->exitedPlayer) posDictionary.emplace_back(gone.id, kGoneZ);
}

// Highest z first. The stable sort keeps insertion order on ties, so entries sharing the gone
// position don't swap places between passes. Positions 30, 55 and -10 become 55, 30, -10. With an
// empty list the first player's id keeps its former value.
void ArrangePlayers::sortPosPlayers() {
  order_.assign(posDictionary.begin(), posDictionary.end());
  std::stable_sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  sortedPosID.resize(order_.size());
  sortedPos.resize(order_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) {
    sortedPosID[i] = order_[i].first;
    sortedPos[i] = order_[i].second;
  }
  if (!sortedPosID.empty()) fisrtPlayerId = sortedPosID.front();
}

void ArrangePlayers::sortPlayers() {
  createPositionDictionary();
  sortPosPlayers();
}

// The bot enters under id "0" and must be added before the sort. The room's own reference is
// preferred; the lookup by object name is the fallback.
void ArrangePlayers::sortPlayersByBot() {
  createPositionDictionary();
  ServerHandler* room = ServerHandler::instance.get();
  GameObject* bot = room && room->bot ? room->bot.get() : GameObject::Find(kBotCar);
  if (bot) posDictionary.emplace_back("0", Z(bot));
  sortPosPlayers();
}

// Walks from the back past ids that aren't decimal or are already defeated. With the order 7, 3, 9
// and 9 defeated, it stops at index 1 and returns 3. The index is kept as a member for the case
// where nobody qualifies, and the id returned then can be a defeated one.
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

// One-based place among those still in, or 0 without a room or when the local id isn't in the
// order. With the order 7, 3, 9, player 7 defeated and 9 local, just 3 counts as ahead, giving 2.
// The local id is tested first, so a defeated local player still gets a place.
int ArrangePlayers::localPlace() const {
  ServerHandler* room = ServerHandler::instance.get();
  if (!room) return 0;
  const std::vector<int>& out = room->gameData.defeatedId;
  int ahead = 0;
  for (const std::string& id : sortedPosID) {
    if (id == room->localId()) return ahead + 1;
    int n = 0;
    if (ParseId(id, n) && std::find(out.begin(), out.end(), n) == out.end()) ++ahead;
  }
  return 0;
}

// Searches the current roster and returns an empty string without a match. Icons of players who
// left use getPlayerNameFromList instead.
std::string ArrangePlayers::getPlayerName(const std::string& id) const {
  if (ServerHandler* room = ServerHandler::instance.get())
    for (auto& p : room->players)
      if (p.id == id) return p.name;
  return {};
}

std::string ArrangePlayers::getPlayerNameFromList(const std::string& id) const {
  ServerHandler* room = ServerHandler::instance.get();
  return room ? room->nameOf(id) : std::string();
}

// One-based position in the room's interval order, 0 when absent. creatingPlayer passes it on for
// the local player's icon.
int ArrangePlayers::myInterval() const {
  ServerHandler* room = ServerHandler::instance.get();
  if (!room) return 0;
  const auto& order = room->intervalPlayer;
  auto it = std::find(order.begin(), order.end(), room->localId());
  return it == order.end() ? 0 : static_cast<int>(it - order.begin()) + 1;
}

// Keys by ascending value, with ties in input order: a=3, b=1, c=3 gives b, a, c. It sorts a copy,
// so the input is left as it was.
std::vector<std::string> ArrangePlayers::sortDictionary(const std::vector<std::pair<std::string, int>>& input) {
  std::vector<std::pair<std::string, int>> sorted = input;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  std::vector<std::string> keys;
  keys.reserve(sorted.size());
  for (auto& [key, v] : sorted) keys.push_back(key);
  return keys;
}

// Avatars still lists the destroyed icons afterwards; reCreatePlayer clears it.
void ArrangePlayers::deletAllChild() {
  DestroyChildren(transform());
  if (tales) DestroyChildren(tales->transform());
}

// ---- placement -----------------------------------------------------------------------------

float ArrangePlayers::Place(float a, float b, float c, float width, float startEnd) {
  const float span = c - b;
  float x = std::fabs(span) < kLevel ? startEnd : kStartX - (a - b) / span * width;
  // Must come before the clamp, because std::clamp lets a NaN through.
  if (!std::isfinite(x)) x = startEnd;
  return std::clamp(x, kLeaderX, kStartX);
}

// Places the trailing car by its share of the leader's distance from the start: lead 120, trail 60
// and start 20 give 40 / 100, so 0.4 of kWidth. A trailing car behind the start gives a negative
// share and is clamped to kStartX.
float ArrangePlayers::PlaceBehind(float lead, float trail, float start) {
  const float ahead = std::fabs(lead - start);
  if (ahead < kLevel) return kStartX;
  const float x = kStartX - (trail - start) / ahead * kWidth;
  return std::isfinite(x) ? std::clamp(x, kLeaderX, kStartX) : kStartX;
}

// Clears found on a missing entry but doesn't set it, so one flag that starts true can cover
// several lookups.
float ArrangePlayers::sortedAt(std::size_t i, bool& found) const {
  if (i < sortedPos.size()) return sortedPos[i];
  found = false;
  return 0;
}

// Finds x for a zero-based place and returns false when the order has no such entry, leaving x
// untouched. The order must be sorted beforehand.
bool ArrangePlayers::layoutX(int which, int rosterSize, float& x) const {
  if (which < 0 || static_cast<std::size_t>(which) >= sortedPosID.size()) return false;
  ServerHandler* room = ServerHandler::instance.get();
  const int exited = room ? static_cast<int>(room->exitedPlayer.size()) : 0;
  // Players who left take up space at the start end. The cap keeps the remaining width from going
  // negative.
  const float parked = std::min(static_cast<float>(exited * distanceExitedPlayers), kWidth);
  const float width = kWidth - parked, end = kStartX - parked;
  ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
  const float start = run && run->spawnPoint ? run->spawnPoint->position().z : 0;
  if (which == 0) {
    x = rosterSize == 1 ? 0 : kLeaderX;
    return true;
  }
  // The last place of a layout is the start end; the ones between by the formula.
  if (which == rosterSize - 1 && rosterSize >= 3) {
    x = end;
    return true;
  }
  bool found = true;
  const float p0 = sortedAt(0, found);
  if (which == 1) {
    // With two players the start line is the rear reference. With more it is a car from the order:
    // index 2 when there are three entries, else index 3. If a lookup fails, the icon goes to the
    // end position.
    float b = start;
    if (rosterSize > 2) b = sortedAt(sortedPos.size() == 3 ? 2 : 3, found);
    const float a = sortedAt(1, found);
    x = found ? Place(a, b, p0, width, end) : end;
    return true;
  }
  // Third place is measured between the fourth entry and the leader. Positions 100, 80, 60 and 20
  // give (60 - 20) / (100 - 20) = 0.5.
  const float a = sortedAt(2, found), b = sortedAt(3, found);
  x = found ? Place(a, b, p0, width, end) : end;
  return true;
}

// ---- the strip -------------------------------------------------------------------------------

void ArrangePlayers::FixedUpdate() {
  if (Arrange && !stopArranging) arranging();
}

void ArrangePlayers::arranging() {
  if (stopArranging) return;
  ServerHandler* room = ServerHandler::instance.get();
  if (!room) return;
  if (room->botMode) {
    if (!created) {
      created = true;
      createAvatars();
    } else {
      movePlayers_BOT();
    }
    return;
  }
  const int roster = static_cast<int>(room->players.size());
  if (roster == lastCountPlayer) {
    movePlayers();
    return;
  }
  // Stored before the rebuild because reCreatePlayer takes its roster from this member. The old
  // children go first, so the sweep can't catch new icons.
  lastCountPlayer = roster;
  deletAllChild();
  reCreatePlayer();
}

// Rebuilds the strip for one to four players; other counts leave Avatars empty.
void ArrangePlayers::reCreatePlayer() {
  Avatars.clear();
  ServerHandler* room = ServerHandler::instance.get();
  const int roster = lastCountPlayer;
  if (roster < 1 || roster > 4 || !room) return;
  if (roster >= 2) sortPlayers();
  // A roster player without a mapped car leaves the sort short: its place is left out.
  for (int which = 0; which < roster; ++which) {
    float x = 0;
    if (layoutX(which, roster, x)) creatingPlayer(x, sortedPosID[static_cast<size_t>(which)]);
  }
  // Two players: the start marker holds the start end.
  if (roster == 2) {
    // Same sum as in layoutX, so the marker lands on the end position used there.
    const float parked = std::min(static_cast<float>(room->exitedPlayer.size()) * distanceExitedPlayers, kWidth);
    creatingPlayer(kStartX - parked, "0");
  }
  RankData* icons = RankData::instance.get();
  if (!icons) return;
  for (std::size_t i = 0; i < room->exitedPlayer.size(); ++i) {
    const auto& gone = room->exitedPlayer[i];
    if (gone.id == room->localId()) continue;
    // Icons of those who left step away from kStartX by list index and stop at kLeaderX. They
    // aren't entered in Avatars, so later moves leave them in place.
    const float x = kStartX - static_cast<float>(i) * static_cast<float>(distanceExitedPlayers);
    icons->createPlayer({std::max(x, kLeaderX), yPosition}, RankData::kLeft, getPlayerNameFromList(gone.id));
  }
}

void ArrangePlayers::movePlayers() {
  ServerHandler* room = ServerHandler::instance.get();
  const int roster = room ? static_cast<int>(room->players.size()) : 0;
  lastCountPlayer = roster;
  if (roster < 1 || roster > 4) return;
  if (roster >= 2) sortPlayers();
  for (int which = 0; which < roster; ++which) {
    float x = 0;
    if (layoutX(which, roster, x)) moveIcon(sortedPosID[static_cast<size_t>(which)], x);
  }
}

void ArrangePlayers::moveIcon(const std::string& key, float x) {
  // Uses find rather than indexing, so an unknown key doesn't add an empty entry.
  auto it = Avatars.find(key);
  if (it == Avatars.end() || !it->second) return;
  it->second->transform()->setLocalPosition({x, yPosition, 0});
}

// Id "0" stands for the start marker; other ids get an icon from RankData. Both are entered in
// Avatars under the id, which is how moveIcon reaches them. Returns null, with nothing entered,
// when no icon could be made.
GameObject* ArrangePlayers::creatingPlayer(float x, const std::string& id) {
  ServerHandler* room = ServerHandler::instance.get();
  GameObject* icon = nullptr;
  if (id == "0") {
    // The start marker goes under the strip too, so a rebuild clears it with the icons.
    if (PrefabRef marker = Resources::LoadPrefab(kMarker)) icon = Instantiate(marker, transform());
  } else if (RankData* icons = RankData::instance.get()) {
    const std::string name = getPlayerName(id);
    const bool local = room && id == room->localId();
    icon = icons->createPlayer({x, yPosition}, local ? myInterval() : RankData::kOther, name);
    if (icon) icon->setName(name);
  }
  if (!icon) return nullptr;
  icon->transform()->setLocalPosition({x, yPosition, 0});
  icon->transform()->setLocalScale({1, 1, 1});
  Avatars[id] = icon;
  return icon;
}

// Uses fixed keys instead of player ids: "1" for the local car, "2" for the bot, "3" for the
// marker. The closing move replaces the starting positions with ones taken from the cars.
void ArrangePlayers::createAvatars() {
  ServerHandler* room = ServerHandler::instance.get();
  RankData* icons = RankData::instance.get();
  if (!room || !icons) return;
  Avatars.clear();
  auto make = [&](const char* key, const std::string& name, float x) {
    GameObject* icon = icons->createPlayer({x, yPosition}, name == room->carName ? 1 : 2, name);
    if (!icon) return;
    icon->setName(name);
    Avatars[key] = icon;
  };
  make("1", room->carName, kLeaderX);
  make("2", room->botName, kStartX);
  if (PrefabRef marker = Resources::LoadPrefab(kMarker)) {
    GameObject* m = Instantiate(marker, transform());
    m->transform()->setLocalPosition({kStartX, yPosition, 0});
    Avatars["3"] = m;
  }
  movePlayers_BOT();
}

void ArrangePlayers::movePlayers_BOT() {
  ServerHandler* room = ServerHandler::instance.get();
  ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
  if (!room || !room->mycar || !room->bot) return;
  const float start = run && run->spawnPoint ? run->spawnPoint->position().z : 0;
  const float mine = Z(room->mycar.get()), bots = Z(room->bot.get());
  // A tie counts as the local car leading. With mine 50, bot 80 and start 20, the bot's icon goes
  // to kLeaderX and the local one halfway along, since 30 / 60 is 0.5.
  const bool leading = mine >= bots;
  moveIcon(leading ? "1" : "2", kLeaderX);
  moveIcon(leading ? "2" : "1", PlaceBehind(leading ? mine : bots, leading ? bots : mine, start));
  moveIcon("3", kStartX);
}
