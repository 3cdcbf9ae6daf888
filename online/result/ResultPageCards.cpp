// The result page's participant cards, place badge and result line.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "online/ArrangePlayers.h"
#include "online/result/Rank.h"
#include "online/result/ResultPageManager.h"
#include "online/room/ServerHandler.h"
#include "platform/engine/Route.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/hud/GUIController.h"
#include "shell/UserDataInit.h"

using namespace eng;

namespace {

constexpr const char* kBotCar = "Bot_Car(Clone)";
constexpr int kMaxKm = 1000000;
// The card body's children by index.
constexpr int kBars = 1, kBadge = 2, kAvatar = 3, kName = 5, kDistance = 6;

// Gives null for a null parent or an index out of range, so lookups can be nested and one test at
// the end covers a break at any level.
Transform* Child(Transform* t, int i) { return t && i >= 0 && i < t->childCount() ? t->GetChild(i) : nullptr; }

template <class T>
T* ChildComponent(Transform* t, int i) {
  Transform* c = Child(t, i);
  return c ? c->GetComponent<T>() : nullptr;
}

// Whole km, halves to even.
int RoundKm(double km) {
  const double r = std::nearbyint(km);
  // NaN, infinities and negatives give 0. The cap is applied before the cast because converting a
  // double beyond int's range is undefined. So 2.5 gives 2, 3.5 gives 4 and 5e6 gives 1000000.
  return std::isfinite(r) && r > 0 ? static_cast<int>(std::min(r, static_cast<double>(kMaxKm))) : 0;
}

int CarKm(GameObject* car) {
  ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
  return car && run ? RoundKm(run->DistanceCounter(car)) : 0;
}

// A type other than 1 to 3 takes the caller's choice: players() passes kInGame for active cards
// and kSurvived for defeated ones.
const char* ByKind(int type, const char* otherwise) {
  switch (type) {
    case 1: return ResultPageManager::kFuel;
    case 2: return ResultPageManager::kWrecked;
    case 3: return ResultPageManager::kBlast;
  }
  return otherwise;
}

// Null outside 1 to 4; makeCard then keeps the template's own badge text and logs "-".
const char* PlaceText(int r) {
  static const char* texts[4] = {"1st", "2nd", "3rd", "4th"};
  return r >= 1 && r <= 4 ? texts[r - 1] : nullptr;
}

}  // namespace

// Both lists are emptied first, so without a room the caller gets two empty lists rather than
// stale entries.
void ResultPageManager::buildLists(std::vector<gameOver>& active, std::vector<gameOver>& defeated) const {
  active.clear();
  defeated.clear();
  ServerHandler* room = ServerHandler::instance.get();
  if (!room) return;
  if (room->botMode) {
    const std::string avatar = UserDataInit::instance ? UserDataInit::instance->avatarString : std::string();
    // The scene is searched by name only when the room's own reference is empty.
    GameObject* mine = room->mycar ? room->mycar.get() : GameObject::Find(room->carName);
    GameObject* bot = room->bot ? room->bot.get() : GameObject::Find(kBotCar);
    // The ids 1 and 0 belong to this mode: players() and makeCard recognise the local player by 1.
    // Both records carry kindLoose, but it shows only on the loser's card, since a lone active
    // card takes kSurvived whatever its type.
    gameOver me{room->carName, 1, room->kindLoose, CarKm(mine), avatar};
    gameOver them{room->botName, 0, room->kindLoose, CarKm(bot), avatar};
    // botLost: the player won.
    active.push_back(room->botLost ? me : them);
    defeated.push_back(room->botLost ? them : me);
    return;
  }
  for (const auto& p : room->players) {
    int km = 0;
    // A player missing from the ids, or without a distance entry, shows 0.
    for (std::size_t i = 0; i < room->IDs.size(); ++i)
      if (room->IDs[i] == p.id) {
        // IDs and distances are matched by index and may differ in length, so the index is checked
        // again before the read. The first matching id wins.
        if (i < room->distances.size()) km = room->distances[i];
        break;
      }
    // The name stays empty because players() looks it up by id, and type 0 selects the in-game
    // template.
    active.push_back({std::string(), std::atoi(p.id.c_str()), 0, km, p.avatarString});
  }
  for (const auto& d : room->gameData.defeatedPlayer) defeated.push_back({d.name, d.id, d.type, d.distance, d.avatar});
}

// The defeated list comes by value because it is reversed here. cardLines_ is filled afresh, so
// this has to run before printResult or ResetResult writes the lines out.
void ResultPageManager::players(const std::vector<gameOver>& active, std::vector<gameOver> defeated) {
  cardLines_.clear();
  ServerHandler* room = ServerHandler::instance.get();
  const bool bot = room && room->botMode;
  const int n = static_cast<int>(active.size());
  for (int i = 0; i < n; ++i) {
    const gameOver& r = active[static_cast<size_t>(i)];
    const char* templ = n == 1 ? kSurvived : ByKind(r.type, kInGame);
    std::string name;
    if (bot) name = room->botLost ? room->carName : room->botName;
    else if (ArrangePlayers* standings = ArrangePlayers::instance.get()) name = standings->getPlayerName(std::to_string(r.playerId));
    else if (room) name = room->nameOf(std::to_string(r.playerId));
    makeCard(r, templ, i, i + 1, name);
    const bool local = room && (bot ? r.playerId == 1 : std::to_string(r.playerId) == room->localId());
    if (n == 1 && local)
      if (ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance(); run && run->ranking) run->ranking->SetActive(false);
  }
  // The latest player out first; one empty slot between two or more active cards and these.
  std::reverse(defeated.begin(), defeated.end());
  // With two active and two defeated, the active cards take slots 0 and 1, slot 2 stays empty and
  // the defeated take 3 and 4. A single active card has no gap after it.
  const int first = n == 0 ? 0 : n == 1 ? 1 : n == 2 ? 3 : 4;
  for (int j = 0; j < static_cast<int>(defeated.size()); ++j) {
    const gameOver& r = defeated[static_cast<size_t>(j)];
    // Places run on from the active count, in step with settleRank: with two active and A out
    // before B, B comes first here and gets 0 + 1 + 2 = 3, and A gets 4.
    makeCard(r, ByKind(r.type, kSurvived), first + j, j + 1 + n, r.playerName);
  }
}

GameObject* ResultPageManager::makeCard(const gameOver& record, const char* templ, int slot, int place,
                                        const std::string& name) {
  Transform* slots = playerLocations ? playerLocations->transform() : nullptr;
  Transform* at = Child(slots, slot);
  PrefabRef prefab = Resources::LoadPrefab(templ);
  // Checked before anything is created, so a missing slot or template costs one card and its log
  // line while the others are still built.
  if (!at || !prefab || !playerObjects) {
    Debug::LogWarning("Result page: no slot " + std::to_string(slot) + " or no template " + templ + "; card left out");
    return nullptr;
  }
  GameObject* card = Instantiate(prefab, playerObjects->transform());
  // The card hangs under playerObjects, not under its slot, so the slot's pose is copied. The
  // values are local to playerLocations, so both parents need the same placement for the card to
  // land on its slot.
  card->transform()->setLocalPosition(at->localPosition());
  card->transform()->setLocalRotation(at->localRotation());
  card->transform()->setLocalScale({1, 1, 1});
  Transform* body = Child(card->transform(), 0);
  if (auto* t = ChildComponent<Text>(body, kName)) t->setText(name);
  if (const char* p = PlaceText(place))
    if (auto* t = ChildComponent<Text>(Child(body, kBadge), 0)) t->setText(p);
  if (auto* t = ChildComponent<Text>(body, kDistance)) t->setText(std::to_string(record.distance));
  if (auto* img = ChildComponent<Image>(body, kAvatar))
    if (auto tex = AvatarTexture(record.avatar))
      img->setSprite(Sprite::Create(tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()))));
  ServerHandler* room = ServerHandler::instance.get();
  // The local player's card: id 1 in a bot race, the account id online.
  const bool local = room && (room->botMode ? record.playerId == 1 : std::to_string(record.playerId) == room->localId());
  if (local) colorizePlayer(card);
  std::string line = "result card: slot " + std::to_string(slot) + ", " + (PlaceText(place) ? PlaceText(place) : "-") +
                     ", " + (name.empty() ? "-" : name) + ", " + std::to_string(record.distance) + " km, " + templ;
  if (local) line += ", local";
  cardLines_.push_back(std::move(line));
  return card;
}

void ResultPageManager::colorizePlayer(GameObject* card) {
  Transform* bars = Child(Child(card->transform(), 0), kBars);
  if (!bars) return;
  // Every bar goes off first, so at most one ends up lit, and a colour outside 1 to 4 leaves them
  // all dark.
  for (int i = 0; i < bars->childCount(); ++i)
    if (auto* img = bars->GetChild(i)->GetComponent<Image>()) img->setEnabled(false);
  ServerHandler* room = ServerHandler::instance.get();
  // A bot race has no colour order: the local player drives colour 1.
  int k = room && room->botMode ? 1 : 0;
  if (!k && ArrangePlayers::instance) k = ArrangePlayers::instance->myInterval();
  // Colours count from 1 and children from 0: colour 3 lights child 2.
  if (k >= 1 && k <= 4)
    if (auto* img = ChildComponent<Image>(bars, k - 1)) img->setEnabled(true);
}

void ResultPageManager::removePlayers() {
  if (!playerObjects) return;
  Transform* t = playerObjects->transform();
  // Runs backwards because detaching a child shortens the list, which would make a rising index
  // skip cards.
  for (int i = t->childCount() - 1; i >= 0; --i) {
    GameObject* card = t->GetChild(i)->gameObject();
    // Gone from the list now, so this frame's new cards take the slots' order.
    card->transform()->SetParent(nullptr, false);
    Destroy(card);
  }
}

// Replaces the cards alone; the recorded figures and the place badge stay. Removal has to come
// before players(), or it would destroy the new cards too.
void ResultPageManager::ResetResult() {
  std::vector<gameOver> active, defeated;
  buildLists(active, defeated);
  removePlayers();
  players(active, std::move(defeated));
  Route::Event("result: cards rebuilt");
  for (const std::string& line : cardLines_) Route::Event(line);
}

// ---- place badge -----------------------------------------------------------------------------

void ResultPageManager::setRankTitle() {
  ServerHandler* room = ServerHandler::instance.get();
  Rank* rank = Rank::instance.get();
  if (!room) return;
  if (room->botMode) {
    // The player won: the winner's badge and "SURVIVED".
    if (room->botLost) rankAnswered(-1, 0);
    else rankAnswered(2, room->kindLoose);
    return;
  }
  (void)rank;
  ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
  const int lastType = run ? run->lastType : 0;
  if (room->inRoom()) {
    const int id = std::atoi(room->localId().c_str());
    room->raiseToServer(static_cast<std::uint8_t>(ServerHandler::action::rank),
                        std::any(std::vector<int>{id, lastType}), true);
  }
  // Started outside a room as well: waitForRank then skips the wait and settles the place at once.
  StartCoroutine(waitForRank());
}

Coroutine ResultPageManager::waitForRank() {
  ServerHandler* room = ServerHandler::instance.get();
  // Unscaled time, because freeze() sets the time scale to 0 and a scaled clock would never reach
  // the limit.
  const float asked = Time::unscaledTime();
  // Without the room there is nobody to answer: the local standings give the place.
  if (room && room->inRoom())
    co_await WaitUntil{[this, asked] { return printed_ || Time::unscaledTime() - asked > rankWaitSeconds; }};
  if (!printed_) Route::Event("result: no rank answer; the place comes from the local standings");
  settleRank();
}

void ResultPageManager::settleRank() {
  // Once a result line is printed the place stands, so the timeout and the back key can both call
  // this without printing twice.
  if (printed_) return;
  ServerHandler* room = ServerHandler::instance.get();
  int place = 0;
  if (room) {
    // Out by the room's word: behind everyone still racing and everyone who went out later,
    // as the room counts it.
    const auto& out = room->gameData.defeatedPlayer;
    const int local = std::atoi(room->localId().c_str());
    for (std::size_t i = 0; i < out.size(); ++i)
      if (out[i].id == local) place = static_cast<int>(room->players.size() + out.size() - i);
  }
  if (place <= 0)
    if (ArrangePlayers* standings = ArrangePlayers::instance.get()) {
      // Without the room the remote cars are gone: the order taken when it was lost stands.
      if (room && room->inRoom()) standings->sortPlayers();
      place = standings->localPlace();
    }
  // The last resort puts the player behind everyone the room still lists: three players give 3,
  // and an empty list gives 1.
  if (place <= 0 && room) place = room->players.size() <= 1 ? 1 : static_cast<int>(room->players.size());
  ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
  rankAnswered(place, run ? run->lastType : 0);
}

// Each answer is passed to the badge, even one arriving after the wait ran out, but the result
// line is printed only for the first.
void ResultPageManager::rankAnswered(int rank, int type) {
  if (Rank* badge = Rank::instance.get()) badge->setRanking(rank, type);
  if (!printed_) printResult(rank == -1 || rank == 0 ? 1 : rank);
}

void ResultPageManager::printResult(int rank) {
  printed_ = true;
  ++resultsShown;
  const double km = GUIController::instance ? GUIController::instance->distanceDBL : 0.0;
  // The title is read back from the badge, so rankAnswered sets the badge before it calls this.
  std::string title = Rank::instance ? Rank::instance->titleText() : std::string();
  char line[160];
  std::snprintf(line, sizeof line, "result: place %d, score %d, distance %.3f km, title %s", rank, scoreInt,
                std::isfinite(km) ? km : 0.0, title.empty() ? "-" : title.c_str());
  Route::Event(line);
  for (const std::string& card : cardLines_) Route::Event(card);
}
