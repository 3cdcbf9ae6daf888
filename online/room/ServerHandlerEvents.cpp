// The room controller's event callback: every event of the room passes here. Each content is
// read and checked in full (type, JSON shape, ranges, finite numbers, sizes) before anything
// changes, so a bad event is dropped whole with one log line and later events go on.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "online/ArrangePlayers.h"
#include "online/lobby/OnlineMenu.h"
#include "online/lobby/OnlinePanelManager.h"
#include "online/lobby/OnlinePanelSoundManager.h"
#include "online/bot/PLUXSmartAICar.h"
#include "online/result/ResultPageManager.h"
#include "online/multiplayer/EventContent.h"
#include "online/multiplayer/LossKind.h"
#include "online/multiplayer/exitAndDistances.h"
#include "online/multiplayer/gameOver.h"
#include "online/multiplayer/obstacle.h"
#include "online/multiplayer/obstacleData.h"
#include "online/room/ServerHandler.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/highway/DamagedCarSpawner.h"
#include "platform/engine/Route.h"
#include "platform/physics/Rigidbody.h"

using namespace eng;
namespace mp = Assets::Scripts::multiplayer;
using A = mp::action;

namespace {

constexpr float kMaxCoordinate = 1e6f;  // metres: far beyond any road
constexpr int kMaxTimer = 600;
// Bounds two things in a chunk row: its rang value and the number of prefab indexes it carries.
constexpr int kMaxChunks = 50;
constexpr int kMaxDistance = 1000000;  // km

// Checks the shape of an id, not its numeric value: an optional minus, then digits only, 11
// characters at most, which is the length of "-2147483648". "42" and "-7" pass; empty text, "-",
// "+5" and "4a" do not.
bool DecimalId(const std::string& s) {
  if (s.empty() || s.size() > 11) return false;
  std::size_t i = s[0] == '-' ? 1 : 0;
  // A lone "-" leaves no digits to check, so without this test the loop would not run and the text
  // would pass.
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// "obstacle" + n or "collider " + n: the only objects peers may have removed.
bool RemovableName(const std::string& s) {
  // Needs one to nine digits after the prefix. "obstacle12" passes, while "obstacle" alone and
  // "obstacle1x" fail, so a peer cannot name a car or a road. The blank in "collider " belongs to
  // the prefix and matches the names spawnObstacle gives.
  auto digitsAfter = [&](std::string_view prefix) {
    if (s.size() <= prefix.size() || s.size() > prefix.size() + 9 || s.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < s.size(); ++i)
      if (s[i] < '0' || s[i] > '9') return false;
    return true;
  };
  return digitsAfter("obstacle") || digitsAfter("collider ");
}

bool Finite(double v) { return std::isfinite(v); }

// One roster entry as a peer may send it.
std::optional<std::string> CheckPlayer(const mp::player& p) {
  // The result is the reason for the first check that failed, ready for dropEvent, or nullopt when
  // the entry passes.
  if (!DecimalId(p.id)) return "a roster id is not a decimal number";
  if (p.name.size() > ServerHandler::kMaxNameLength) return "a nickname is too long";
  if (p.avatarString.size() > ServerHandler::kMaxAvatarBytes) return "an avatar is too large";
  if (!Finite(p.mostDistDbl) || !Finite(p.totalDistDbl) || !Finite(p.mostDistOnline) || !Finite(p.totalDistOnline))
    return "a roster number is not finite";
  // Zero is accepted here, unlike in the positionStart event, which takes only 1 to 4.
  if (p.position < 0 || p.position > 4) return "a roster position is outside 0 to 4";
  return std::nullopt;
}

// Returns the reason for a refusal, or nullopt. A refusal halfway leaves the entries read so far
// in out, so pass a scratch vector and not the live roster. An empty array is a valid, empty
// roster.
std::optional<std::string> ReadRoster(const Json& json, std::vector<mp::player>& out) {
  if (!json.is_array()) return "the roster is not a JSON array";
  if (json.size() > ServerHandler::kMaxRoster) return "the roster holds more players than a room seats";
  out.clear();
  for (const Json& e : json) {
    if (!e.is_object()) return "a roster entry is not an object";
    mp::player p;
    JsonObjectReader r(e);
    p.FromJson(r);
    if (auto why = CheckPlayer(p)) return why;
    out.push_back(std::move(p));
  }
  return std::nullopt;
}

// Used for log text only. It takes a plain int, so a value with no case still gets a name.
const char* LossName(int kind) {
  switch (kind) {
    case mp::LossKind::StillRacing: return "racing";
    case mp::LossKind::OutOfBattery: return "out of battery";
    case mp::LossKind::Wrecked: return "wrecked";
    case mp::LossKind::CaughtByWave: return "caught by the wave";
  }
  return "unknown";
}

std::string Join(const std::vector<mp::player>& roster) {
  std::string s;
  for (const auto& p : roster) {
    if (!s.empty()) s += ',';
    s += p.name;
  }
  return s;
}

}  // namespace

// Only logs. Handlers write "return dropEvent(...)", which refuses the event and leaves the
// handler in one statement.
void ServerHandler::dropEvent(std::uint8_t code, const std::string& why) const {
  Debug::LogError("Room: event " + std::to_string(code) + " dropped: " + why);
}

void ServerHandler::refreshLobbyCards() {
  if (gameStarted || !Online_Panel || !Online_Panel->activeInHierarchy()) return;
  if (OnlineMenu* menu = OnlineMenu::instance.get()) menu->OnlinePlayers();
}

// Makes an obstacle and, when a collider template is set, a collider at the same place. Nothing is
// instantiated or counted until the whole record has passed.
void ServerHandler::spawnObstacle(const std::string& text) {
  auto json = ParseJson(text);
  if (!json || !json->is_object()) return dropEvent(1, "the content is not a JSON object");
  mp::obstacleData o;
  JsonObjectReader r(*json);
  o.FromJson(r);
  // Must come before the position is used: the three subscripts below rely on exactly three
  // elements.
  if (o.position.size() != 3) return dropEvent(1, "the position is not three numbers");
  for (float v : o.position)
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return dropEvent(1, "the position is out of range");
  if (!std::isfinite(o.rotation)) return dropEvent(1, "the rotation is not finite");
  // The two range tests come first because the last one indexes the table. With the default table
  // of six slots, type 6 is refused as out of range, and type 5 is refused too while its slot is
  // empty.
  if (o.obstacleType < 0 || o.obstacleType >= static_cast<int>(spawnPrefab.size()) || !spawnPrefab[o.obstacleType])
    return dropEvent(1, "no obstacle template " + std::to_string(o.obstacleType));
  const Vector3 at{o.position[0], o.position[1], o.position[2]};
  // The rotation turns the obstacle about the vertical axis only; the collider stays unrotated.
  GameObject* obstacle = Instantiate(spawnPrefab[o.obstacleType], at, Quaternion::Euler(0, o.rotation, 0));
  GameObject* collider = collidObject ? Instantiate(collidObject, at, Quaternion::identity()) : nullptr;
  // One number serves both objects, so the first pair is "obstacle1" and "collider 1". Removal
  // events look objects up by these names, so the count moves on for each accepted record, even
  // when an object was not made.
  ++obstacleNumber;
  if (obstacle) obstacle->setName("obstacle" + std::to_string(obstacleNumber));
  if (collider) collider->setName("collider " + std::to_string(obstacleNumber));
  // The range check keeps each coordinate within 11 characters, as in "-1000000.00", so the text
  // fits with room to spare.
  char where[96];
  std::snprintf(where, sizeof where, " at (%.2f, %.2f, %.2f)", at.x, at.y, at.z);
  Route::Event("online: obstacle" + std::to_string(obstacleNumber) + " type " + std::to_string(o.obstacleType) + where);
}

void ServerHandler::OnEvent(std::uint8_t code, const RealtimeValue& content, int) {
  // May be null, so each branch that uses it tests it first.
  ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
  switch (code) {
    case static_cast<std::uint8_t>(A::createObstacle): {
      const std::string* text = mp::TextContent(content);
      if (!text) return dropEvent(code, "the content is not text");
      spawnObstacle(*text);
      return;
    }
    case static_cast<std::uint8_t>(A::sayDeletCollider):
    case static_cast<std::uint8_t>(A::deleteObject):
    case static_cast<std::uint8_t>(A::syncDamage): {
      const std::string* text = mp::TextContent(content);
      if (!text || !RemovableName(*text)) return dropEvent(code, "not the name of an obstacle or a collider");
      // A name that matches no object is ignored without a log line.
      if (GameObject* go = GameObject::Find(*text)) {
        Destroy(go);
        Route::Event("online: destroyed " + *text);
      }
      return;
    }
    case static_cast<std::uint8_t>(A::resetPlayersClass): {
      const std::string* text = mp::TextContent(content);
      if (!text) return dropEvent(code, "the content is not text");
      auto json = ParseJson(*text);
      if (!json) return dropEvent(code, "the roster is not JSON");
      // Read into a local, so a refused roster leaves the current one as it was.
      std::vector<player> roster;
      if (auto why = ReadRoster(*json, roster)) return dropEvent(code, *why);
      players = std::move(roster);
      // An id keeps the nickname it was first seen with, and entries stay when a player drops off
      // the roster, so nameOf can still name someone who has left.
      for (const player& p : players)
        if (nameOf(p.id).empty()) playerNames.emplace_back(p.id, p.name);
      Route::Event("online: roster " + Join(players));
      refreshLobbyCards();
      // The car map has to be rebuilt from the new roster first: setCArColors finds each car
      // through it.
      creatingPlayersObject();
      setCArColors();
      return;
    }
    case static_cast<std::uint8_t>(A::ExitedPlayer): {
      auto e = mp::ReadJsonContent<mp::exitAndDistances>(content);
      if (!e || !e->playerData) return dropEvent(code, "not an exit record");
      const mp::exitPleyerData& d = *e->playerData;
      if (!DecimalId(d.id)) return dropEvent(code, "the leaver's id is not a decimal number");
      if (d.type < 0 || d.type > 3) return dropEvent(code, "the loss kind is outside 0 to 3");
      if (d.distance < 0 || d.distance > kMaxDistance) return dropEvent(code, "the distance is out of range");
      if (d.name.size() > kMaxNameLength || d.avatar.size() > kMaxAvatarBytes) return dropEvent(code, "a name or avatar is too large");
      if (d.players.size() > kMaxRoster) return dropEvent(code, "the roster holds more players than a room seats");
      for (const player& p : d.players)
        if (auto why = CheckPlayer(p)) return dropEvent(code, *why);
      // Equal lengths are what let the loop below index distances with the position of an id.
      if (e->IDs.size() != e->distances.size() || e->IDs.size() > kMaxRoster)
        return dropEvent(code, "the ids and distances do not match");
      for (std::size_t i = 0; i < e->IDs.size(); ++i)
        if (!DecimalId(e->IDs[i]) || e->distances[i] < 0 || e->distances[i] > kMaxDistance)
          return dropEvent(code, "an id or a distance is out of range");
      // Has to run before the remapping below, which leaves the leaver out of playersArray;
      // afterwards the car could no longer be found by id.
      if (e->blowUP) {
        auto it = playersArray.find(d.id);
        if (it != playersArray.end() && it->second)
          if (auto* ph = it->second->GetComponent<ZEP_PlayerHandler>()) ph->ExplosionCarOnly();
      }
      players = d.players;
      // Skips the leaver by id, so that car stays unmapped even if the roster in the record still
      // lists the player.
      creatingPlayersObject2(d.id);
      const std::string name = nameOf(d.id);
      exitedPlayer.push_back({d.id, name});
      gameData.defeatedPlayer.push_back({d.name, std::atoi(d.id.c_str()), d.type, d.distance, d.avatar});
      gameData.defeatedId.push_back(std::atoi(d.id.c_str()));
      IDs = e->IDs;
      distances = e->distances;
      Route::Event("online: exit " + (name.empty() ? d.name : name) + " (" + LossName(d.type) + ")");
      if (gameStarted) {
        // Suppose two race and one goes out, leaving a roster of one. The leaver's client no
        // longer finds its own id and counts as defeated; the other finds itself alone. Both open
        // the result page. With two still racing, only the leaver's page opens.
        const bool alone = !isDefeated() && players.size() == 1;
        // Taken before the page may be opened below, so the refresh branch runs only for a page
        // that an earlier step had opened.
        const bool open = Result_Canvas && Result_Canvas->activeInHierarchy();
        if ((isDefeated() || alone) && !open) {
          if (run) run->DisableGuages();
          if (Result_Canvas) Result_Canvas->SetActive(true);
          resultShow = true;
        } else if (open && ResultPageManager::instance) {
          // Another player out while the page is open: its cards only, nothing counted again.
          ResultPageManager::instance->ResetResult();
        }
      }
      refreshLobbyCards();
      return;
    }
    case static_cast<std::uint8_t>(A::createGame): {
      if (gameStarted) return dropEvent(code, "the race has started already");
      // Stops every coroutine on this object, including the lobby watch, the radar and the
      // countdown. It must stay ahead of the LevelController start below, which runs on this same
      // object and would be stopped too.
      stopTimer();
      gameStarted = true;
      if (run && run->stateNormal) run->stateNormal->Play();
      // Found by nickname, since carName was set when the car was spawned. It can be empty; the
      // speed event then searches again.
      mycar = GameObject::Find(carName);
      Intervals();
      if (OnlinePanelSoundManager* sounds = OnlinePanelSoundManager::instance.get()) sounds->StopLobbySounds();
      if (Online_Panel && Online_Panel->activeInHierarchy()) {
        if (OnlinePanelManager* panel = OnlinePanelManager::instance.get()) panel->stop();
        Online_Panel->SetActive(false);
      }
      if (ArrangePlayers* standings = ArrangePlayers::instance.get()) standings->startArranging();
      Route::Event("online: start");
      if (run) StartCoroutine(run->LevelController());
      return;
    }
    case static_cast<std::uint8_t>(A::sendRoomTimer): {
      auto t = mp::ReadIntContent(content);
      if (!t || *t < 0 || *t > kMaxTimer) return dropEvent(code, "the timer is not 0 to " + std::to_string(kMaxTimer));
      // Overwrites the local countdown, which carries on from this value. After 0, the next tick
      // of roomTimer wraps to timerDefult and takes one off, giving 16 with the default of 17.
      timerQuantity = *t;
      // Happens once: 11 does nothing, the first value of 10 or less refreshes the cards, and
      // later values skip this.
      if (timerQuantity <= 10 && !botShowed) {
        // With a lone player this adds the bot's placeholder card.
        if (OnlineMenu* menu = OnlineMenu::instance.get()) menu->OnlinePlayers();
        botShowed = true;
      }
      return;
    }
    case static_cast<std::uint8_t>(A::joinCommand): {
      const std::string* text = mp::TextContent(content);
      if (text && *text == "start" && TimerCourotine) StopCoroutine(TimerCourotine);
      return;
    }
    case static_cast<std::uint8_t>(A::obestacles): {
      auto o = mp::ReadJsonContent<mp::obstacle>(content);
      if (!o) return dropEvent(code, "not an obstacle record");
      // Both limits are inclusive, and zero chunks or an empty index list are accepted.
      if (!std::isfinite(o->time) || o->rang < 0 || o->rang > kMaxChunks || o->prefabIndex.size() > kMaxChunks)
        return dropEvent(code, "the chunk row is out of range");
      if (auto* spawner = FindObjectOfType<DamagedCarSpawner>())
        spawner->LowLevelChunksSpawnMultiplayer(o->time, o->rang, o->prefabIndex);
      return;
    }
    case static_cast<std::uint8_t>(A::changeWavedPlayer): {
      auto id = mp::ReadIntContent(content);
      if (!id) return dropEvent(code, "the content is not a user id");
      // The id names one player, so other clients ignore the event. With fewer than two on the
      // roster the wave is ignored even by the player named.
      if (players.size() >= 2 && std::to_string(*id) == myMockData.id) {
        Route::Event("online: wave on " + carName);
        if (run) run->activeWave();
      }
      return;
    }
    case static_cast<std::uint8_t>(A::getIDSDIS): {
      const auto* x = std::get_if<std::int32_t>(&content);
      if (!x) return dropEvent(code, "the content is not an integer");
      mp::gameoverAndDis reply;
      for (const player& p : players) {
        // The id in the request is left out of the answer.
        if (p.id == std::to_string(*x)) continue;
        int km = 0;
        auto it = playersArray.find(p.id);
        if (it != playersArray.end() && it->second && run) {
          // Rounds to a whole number, so 12.4 becomes 12. The range is tested before the cast
          // because converting a NaN or an oversized double to int is undefined; such values count
          // as 0.
          const double d = std::nearbyint(run->DistanceCounter(it->second.get()));
          km = std::isfinite(d) && d >= 0 && d < kMaxDistance ? static_cast<int>(d) : 0;
        }
        // Both lists grow together, so equal positions belong to the same player. One without a
        // mapped car is still listed, with distance 0.
        reply.distances.push_back(km);
        reply.iDs.push_back(p.id);
      }
      raiseToServer(code, std::any(DumpJson(reply.ToJson())), true);
      return;
    }
    case static_cast<std::uint8_t>(A::rank): {
      auto a = mp::ReadPairContent(content);
      if (!a || (*a)[0] < 0 || (*a)[0] > 3 || (*a)[1] < 0 || (*a)[1] > 3) return dropEvent(code, "not a place and a loss kind");
      // Places arrive counted from 0 and are kept from 1, so a content of 0 and 2 gives place 1
      // with loss kind 2, and 0 still means no answer yet.
      rankPlace = (*a)[0] + 1;
      rankKind = (*a)[1];
      Route::Event("online: rank " + std::to_string(rankPlace) + " (" + LossName(rankKind) + ")");
      // The values are stored above as well because the page may not exist yet when the answer
      // comes.
      if (ResultPageManager* page = ResultPageManager::instance.get()) page->rankAnswered(rankPlace, rankKind);
      return;
    }
    case static_cast<std::uint8_t>(A::positionStart): {
      const auto* p = std::get_if<std::int32_t>(&content);
      if (!p || *p < 1 || *p > 4) return dropEvent(code, "the start position is not 1 to 4");
      if (positionReceived_) return dropEvent(code, "a start position came already");
      // Ends the first wait of lobbyWatch and starts its wait for the race. It is set after the
      // range check, so a bad position does not use up the one that is accepted.
      positionReceived_ = true;
      raiseToServer(static_cast<std::uint8_t>(A::getRoomTimer), std::any(), true);
      // Counts down locally once a second from timerDefult, until a sendRoomTimer event sets the
      // value.
      TimerCourotine = StartCoroutine(roomTimer(1));
      Route::Event("online: position " + std::to_string(*p));
      spawnChar(*p);
      return;
    }
    case static_cast<std::uint8_t>(A::speed): {
      ArrangePlayers* standings = ArrangePlayers::instance.get();
      if (!standings) return;
      // In a bot race this client reports for whoever leads, bot or player. The speed stays 0 if
      // the leader's object or component is not found.
      if (botMode) {
        standings->sortPlayersByBot();
        if (standings->sortedPosID.empty()) return;
        float v = 0;
        if (standings->sortedPosID.front() == "0") {
          // In km/h like the player's, so the plugin's speed rules read both alike.
          if (GameObject* b = GameObject::Find("Bot_Car(Clone)")) {
            // The bot's own figure is preferred. The fallback converts metres per second, so 50
            // becomes 180 km/h.
            if (auto* ai = b->GetComponent<PLUXSmartAICar>())
              v = ai->SpeedKmh();
            else if (auto* rb = b->GetComponent<Rigidbody>())
              v = rb->velocity().magnitude() * 3.6f;
          }
        } else if (GameObject* c = GameObject::Find(carName)) {
          if (auto* ph = c->GetComponent<ZEP_PlayerHandler>()) v = ph->speed;
        }
        raiseToServer(code, std::any(v), true);
        return;
      }
      standings->sortPlayers();
      // Against other players only the client that ranks itself first answers; the rest stay
      // silent.
      if (standings->sortedPosID.empty() || standings->sortedPosID.front() != myMockData.id) return;
      if (GameObject* c = mycar ? mycar.get() : GameObject::Find(carName))
        if (auto* ph = c->GetComponent<ZEP_PlayerHandler>()) raiseToServer(code, std::any(ph->speed), true);
      return;
    }
    case static_cast<std::uint8_t>(A::startByBot): {
      if (botMode) return dropEvent(code, "the bot race is set up already");
      if (gameStarted) return dropEvent(code, "the race has started already");
      mycar = GameObject::Find(carName);
      // Also satisfies lobbyWatch, and makes a lost connection end the run as a loss instead of
      // reloading the scene. gameStarted stays false, so a later createGame is still accepted.
      botMode = true;
      createBot();
      if (GameObject* roads = GameObject::Find("All Roads")) Destroy(roads);
      Route::Event("online: bot race");
      return;
    }
    default:
      return;  // not this client's business
  }
}
