#include "online/room/ServerHandler.h"

#include <algorithm>

#include "online/ArrangePlayers.h"
#include "online/lobby/OnlineMenu.h"
#include "online/bot/PLUXSmartAICar.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/effects/CarEffects.h"
#include "shell/MainMenuController.h"
#include "shell/UserDataInit.h"
#include "shell/profile/Profile.h"
#include "backend/kit/KelvraKit.h"
#include "platform/engine/Route.h"
#include "platform/net/NetworkView.h"

using namespace eng;

Ref<ServerHandler> ServerHandler::instance;

namespace {

constexpr const char* kRemoteCarName = "Davar_Aro_zuzuvoruvuz(Clone)";
constexpr float kReloadDelay = 2;  // real seconds between a lost lobby and the fresh scene
constexpr float kResultDelay = 0.5f;  // real seconds between a lost race and its result page

int ActorOf(GameObject* car) {
  auto* view = car->GetComponent<NetworkView>();
  return view ? view->ownerActorNr : 0;
}

}  // namespace

void ServerHandler::Awake() {
  Time::setTimeScale(1);
  multiplayer = MainMenuController::isOnline;
  gameData = matchData{};
  instance = this;
  timerQuantity = timerDefult;
}

void ServerHandler::Start() {
  if (!multiplayer) {
    if (carShadow) carShadow->SetActive(true);
    if (line) line->SetActive(false);
    if (Online_Panel) Online_Panel->SetActive(false);
    return;
  }
  fillingRadarArray();
  EnsureRealtimePump();
  RealtimeClient& client = RealtimeClient::Default();
  client.AddCallbackTarget(this);
  // The backend account signs the player in to the room: its id, and the kit's access token.
  std::optional<KelvraSDK::UserModel> user = Profile::Instance().User;
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  if (!user && kit) user = kit->getLocalProfileData();
  myMockData.id = user ? std::to_string(user->Id) : std::string("0");
  client.SetAuthUserId(myMockData.id);
  if (kit) client.SetAuthToken(kit->GetAuthToken());
  // An existing connection stays in use; the lobby join follows a later master connection.
  if (!client.IsConnected() && !client.Connect()) endRaceOnLostConnection(rt::ToString(rt::DisconnectCause::ConnectFailed));
}

void ServerHandler::OnDestroy() {
  if (multiplayer) {
    RealtimeClient::Default().RemoveCallbackTarget(this);
    RealtimeClient::Default().Disconnect();
  }
  if (instance.get() == this) instance.reset();
}

bool ServerHandler::inRoom() const { return multiplayer && RealtimeClient::Default().InRoom(); }

void ServerHandler::raiseToServer(std::uint8_t eventCode, const std::any& eventContent, bool sendReliable,
                                  const void*) {
  if (!inRoom()) return;
  auto value = RealtimeValueFromAny(eventContent);
  if (!value) {
    Debug::LogError("Room: event " + std::to_string(eventCode) + " has a content the service cannot carry");
    return;
  }
  RealtimeClient::Default().RaiseEvent(eventCode, *value, sendReliable);
}

// ---- connection, lobby, room ----------------------------------------------------------------

void ServerHandler::OnConnectedToMaster() { RealtimeClient::Default().JoinLobby(); }

void ServerHandler::OnJoinedLobby() {
  if (radarRunning_) return;
  radarRunning_ = true;
  StartCoroutine(radarLoop());
}

Coroutine ServerHandler::radarLoop() {
  while (radarRunning_) {
    showPlayerInLooby();
    if (!radarRunning_) break;
    co_await WaitForSeconds{1};
  }
}

void ServerHandler::joinRoom() {
  // A second press while a join is under way or a seat is taken would be a protocol fault.
  const ClientState state = RealtimeClient::Default().state();
  if (state == ClientState::Joining || state == ClientState::Joined) return;
  SetPlayerProperties({{kUserIdPropertyKey, RealtimeValue{std::int32_t(std::atoi(myMockData.id.c_str()))}}});
  RealtimeClient::Default().JoinRandomRoom();
}

void ServerHandler::createdRoom() {
  SetPlayerProperties({{kUserIdPropertyKey, RealtimeValue{std::int32_t(std::atoi(myMockData.id.c_str()))}}});
  RoomOptions options;
  options.MaxPlayers = 4;
  options.IsVisible = true;
  options.PlayerTtl = 1000;
  options.Plugins = {"EndlessMode"};
  RealtimeClient::Default().CreateRoom(options);
}

void ServerHandler::leaveRoom() {
  if (RealtimeClient::Default().InRoom()) RealtimeClient::Default().LeaveRoom(true);
}

void ServerHandler::OnJoinRandomFailed(short, const std::string&) { createdRoom(); }

void ServerHandler::OnJoinedRoom() {
  raiseToServer(static_cast<std::uint8_t>(action::positionStart), std::any(std::atoi(myMockData.id.c_str())), true);
  StartCoroutine(lobbyWatch());
}

// The lobby gives up on a room that never answers: no position, or no start, in real time.
Coroutine ServerHandler::lobbyWatch() {
  const float joined = Time::unscaledTime();
  co_await WaitUntil{[this, joined] { return positionReceived_ || Time::unscaledTime() - joined > positionWaitSeconds; }};
  if (!positionReceived_) {
    Route::Toast("the room did not answer");
    endRaceOnLostConnection("no position");
    co_return;
  }
  const float placed = Time::unscaledTime();
  co_await WaitUntil{[this, placed] { return gameStarted || botMode || Time::unscaledTime() - placed > startWaitSeconds; }};
  if (!gameStarted && !botMode) {
    Route::Toast("the race did not start");
    endRaceOnLostConnection("no start");
  }
}

void ServerHandler::OnDisconnected(rt::DisconnectCause cause) { endRaceOnLostConnection(rt::ToString(cause)); }

void ServerHandler::endRaceOnLostConnection(const std::string& cause) {
  if (connectionLost_) return;
  connectionLost_ = true;
  Route::Event("online: disconnected (" + cause + ")");
  if (gameStarted || botMode) {
    // The race cannot go on without the room: this player's run ends here as a loss. The
    // remote cars go at the end of this frame, so the standings keep the order they have now.
    if (ArrangePlayers* standings = ArrangePlayers::instance.get()) {
      standings->sortPlayers();
      standings->stopArranging = true;
    }
    stopTimer();
    if (ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance())
      run->GameOver(ZEP_GameplayHandler::GameOverState::GameOver);
    // The result page follows the run's end, with this client's own figures and the place of
    // the local standings (there is no room to ask).
    StartCoroutine([](Ref<ServerHandler> self) -> Coroutine {
      co_await WaitForSecondsRealtime{kResultDelay};
      if (!self || !self->Result_Canvas || self->Result_Canvas->activeInHierarchy()) co_return;
      if (ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance()) run->DisableGuages();
      self->Result_Canvas->SetActive(true);
      self->resultShow = true;
    }(this));
    return;
  }
  // Still in the lobby: say so and start over with a fresh scene (and connection).
  Route::Toast("connection lost");
  stopTimer();
  StartCoroutine([](Ref<ServerHandler> self) -> Coroutine {
    co_await WaitForSecondsRealtime{kReloadDelay};
    if (self) SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
  }(this));
}

// ---- the local player ------------------------------------------------------------------------

void ServerHandler::SetPlayerProperties(const PropertyTable& data) { RealtimeClient::Default().SetLocalPlayerProperties(data); }

void ServerHandler::sendPlayerPropertis(const player& p, int position) {
  PropertyTable t;
  t.reserve(15);
  t.emplace_back(std::string("name"), RealtimeValue{p.name});
  t.emplace_back(std::string("avatarString"), RealtimeValue{p.avatarString});
  t.emplace_back(std::string("ID"), RealtimeValue{p.id});
  t.emplace_back(std::string("mostDistDbl"), RealtimeValue{p.mostDistDbl});
  t.emplace_back(std::string("mostDistOnline"), RealtimeValue{p.mostDistOnline});
  t.emplace_back(std::string("nickNameCounter"), RealtimeValue{std::int32_t(p.nickNameCounter)});
  t.emplace_back(std::string("offlineHighScore"), RealtimeValue{std::int32_t(p.offlineHighScore)});
  t.emplace_back(std::string("onlineScore"), RealtimeValue{std::int32_t(p.onlineScore)});
  t.emplace_back(std::string("playerLevel"), RealtimeValue{std::int32_t(p.playerLevel)});
  t.emplace_back(std::string("playerRank"), RealtimeValue{std::int32_t(p.playerRank)});
  t.emplace_back(std::string("speedRecord"), RealtimeValue{std::int32_t(p.speedRecord)});
  t.emplace_back(std::string("totalDistDbl"), RealtimeValue{p.totalDistDbl});
  t.emplace_back(std::string("totalDistOnline"), RealtimeValue{p.totalDistOnline});
  t.emplace_back(std::string("totalScore"), RealtimeValue{std::int32_t(p.totalScore)});
  t.emplace_back(std::string("position"), RealtimeValue{std::int32_t(position)});
  SetPlayerProperties(t);
}

void ServerHandler::setUserData() {
  // Peers refuse a roster with a nickname or an avatar past their bounds, so ours keeps to
  // them: the nickname is cut at a character boundary, an oversized avatar is left out (peers
  // show the default one).
  carName = UserDataInit::playerNickName;
  if (carName.size() > kMaxNameLength) {
    std::size_t cut = kMaxNameLength;
    while (cut > 0 && (static_cast<unsigned char>(carName[cut]) & 0xC0) == 0x80) --cut;
    carName.resize(cut);
  }
  player p;
  const UserDataInit* cache = UserDataInit::instance.get();
  if (cache && !cache->avatarString.empty()) p.avatarString = cache->avatarString;
  else p.avatarString = PlayerPrefs::GetString("PlayerAvatar", "");
  if (p.avatarString.size() > kMaxAvatarBytes) p.avatarString.clear();
  p.name = carName;
  p.id = myMockData.id;
  if (cache) {
    p.mostDistDbl = cache->mostDistOnline;
    p.mostDistOnline = static_cast<float>(cache->mostDistOnline);
    p.totalDistDbl = cache->totalDistOnline;
    p.totalDistOnline = static_cast<float>(cache->totalDistOnline);
    p.offlineHighScore = cache->offlineHighScore;
    p.playerLevel = cache->playerLevel;
    p.playerRank = cache->playerRank;
    p.speedRecord = cache->speedRecord;
    p.onlineScore = cache->onlineHighScore;
    p.totalScore = cache->onlineTotalScore;
  }
  myMockData = std::move(p);
  if (OnlineMenu* menu = OnlineMenu::instance.get()) menu->setMyData(myMockData);
}

void ServerHandler::spawnChar(int pos) {
  setUserData();
  ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
  ZEP_PlayerHandler* car =
      run ? run->SpawnPlayer(PlayerPrefs::GetInt("SelectedVehicleIndex", 0), true, std::atoi(myMockData.id.c_str()), pos)
          : nullptr;
  // Only a real car counts: a refused spawn publishes nothing and leaves the lobby waiting.
  if (!car) {
    Debug::LogError("Room: the car for start position " + std::to_string(pos) + " was not made");
    return;
  }
  sendPlayerPropertis(myMockData, pos);
  spawned = true;
  if (carShadow) carShadow->SetActive(true);
}

// ---- timer ----------------------------------------------------------------------------------

void ServerHandler::stopTimer() {
  StopAllCoroutines();
  TimerCourotine = {};
}

Coroutine ServerHandler::roomTimer(float waitTime) {
  co_await WaitForSeconds{waitTime};
  if (timerQuantity == 0) timerQuantity = timerDefult;
  --timerQuantity;
  StartCoroutine(roomTimer(waitTime));
}

// ---- roster and cars -----------------------------------------------------------------------

void ServerHandler::creatingPlayersObject() { mapCars(nullptr); }
void ServerHandler::creatingPlayersObject2(const std::string& id) { mapCars(&id); }

void ServerHandler::mapCars(const std::string* skipId) {
  playersArray.clear();
  cars_.clear();
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Player"))
    if (go->name() == kRemoteCarName || go->name() == carName) cars_.push_back(go);
  for (GameObject* car : cars_) {
    const int actor = ActorOf(car);
    for (const player& p : players) {
      if (skipId && p.id == *skipId) continue;
      if (p.actorNumber == actor) {
        playersArray.insert(p.id, car);
        break;
      }
    }
  }
}

void ServerHandler::setCArColors() {
  // Colours follow the roster's interval order, which every client of the room shares, so
  // one player has the same colour everywhere.
  Intervals();
  std::string line = "online: colours";
  for (std::size_t i = 0; i < intervalPlayer.size(); ++i) {
    auto it = playersArray.find(intervalPlayer[i]);
    if (it == playersArray.end() || !it->second) continue;
    if (auto* colour = it->second->GetComponent<Change_Mat_Car>()) colour->Changematerial(static_cast<int>(i) + 1);
    line += " " + nameOf(intervalPlayer[i]) + "=" + std::to_string(i + 1);
  }
  Route::Event(line);
}

void ServerHandler::Intervals() {
  intervalDic.clear();
  for (const player& p : players) {
    bool seen = false;
    for (auto& [id, v] : intervalDic) seen = seen || id == p.id;
    if (!seen) intervalDic.emplace_back(p.id, p.interval);
  }
  std::vector<std::pair<std::string, int>> sorted = intervalDic;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  intervalPlayer.clear();
  for (auto& [id, v] : sorted) intervalPlayer.push_back(id);
}

bool ServerHandler::isDefeated() const {
  for (const player& p : players)
    if (p.id == myMockData.id) return false;
  return true;
}

std::string ServerHandler::nameOf(const std::string& id) const {
  for (auto& [pid, name] : playerNames)
    if (pid == id) return name;
  return {};
}

// ---- bot race --------------------------------------------------------------------------------

void ServerHandler::createBot() {
  if (botRoad) botRoad->SetActive(true);
  if (Botcar) bot = Instantiate(Botcar, Vector3{1.94f, 0.63f, 21.06f}, Quaternion::identity());
  if (bot)
    if (auto* car = bot->GetComponent<PLUXSmartAICar>()) car->result = Result_Canvas;
  for (const char* name : {"Highway RoadGroup", "Traffic Pooling", "Traffic Lanes", "Pool Lanes"})
    if (GameObject* go = GameObject::Find(name)) go->SetActive(false);
  if (GameObject* car = GameObject::Find(carName))
    if (auto* strip = car->GetComponent<RemoveComponents>()) strip->RemoveIt();
  if (botShadow) {
    botShadow->SetActive(true);
    botShadow->SendMessage("AddCar", {}, false);  // the bot car is there only now
  }
}
