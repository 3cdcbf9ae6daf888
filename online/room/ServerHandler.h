#pragma once
// The gameplay scene's room controller: the online state that the run, the lobby and the
// result page read (its static instance and flags), the only sender of realtime events and
// the receiver of all of them. A solo run uses it too: there it only hides the online parts
// of the scene. Main thread only: the realtime client calls it from its pump.
#include <any>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "online/multiplayer/action.h"
#include "online/multiplayer/exitedPlayerClass.h"
#include "online/multiplayer/player.h"
#include "online/room/CarMap.h"
#include "platform/engine/EngineAll.h"
#include "platform/net/RealtimeClient.h"

class ServerHandler : public eng::MonoBehaviour, public eng::IRealtimeCallbacks {
 public:
  using player = Assets::Scripts::multiplayer::player;

  // Realtime event codes (the vocabulary shared with the room plugin); 22 has no enumerator.
  using action = Assets::Scripts::multiplayer::action;
  static constexpr std::uint8_t changeLastPlayer = Assets::Scripts::multiplayer::changeLastPlayer;

  // The networked car template every client of a room makes for each player.
  static constexpr const char* kNetworkCarTemplate = "Davar_Aro_zuzuvoruvuz";
  // Bounds on what peers send: a roster is one room (4 seats), names and avatars are capped.
  static constexpr std::size_t kMaxRoster = 4;
  static constexpr std::size_t kMaxNameLength = 64;
  static constexpr std::size_t kMaxAvatarBytes = 64 * 1024;
  // Real seconds the lobby waits for a spawn position, then for the start, before it gives up.
  static inline float positionWaitSeconds = 10;
  static inline float startWaitSeconds = 60;

  struct matchData {
    struct player {
      std::string name;
      int id = 0;
      int type = 0;
      int distance = 0;
      std::string avatar;
    };
    std::vector<player> defeatedPlayer;
    std::vector<int> defeatedId;
  };

  static eng::Ref<ServerHandler> instance;

  bool resultShow = false;
  bool resultPage = false;
  eng::Ref<eng::GameObject> carShadow;
  eng::PrefabRef Botcar;
  bool botMode = false;
  bool fromBot = false;
  bool botLost = false;
  int kindLoose = 0;
  std::string botName = "BOT";
  eng::Ref<eng::GameObject> botRoad;
  eng::Ref<eng::GameObject> bot;
  std::vector<std::string> IDs;
  std::vector<int> distances;
  bool spawned = false;
  bool reset = false;  // never set: the car controller's reset reads it
  bool multiplayer = true;
  std::vector<eng::PrefabRef> spawnPrefab = std::vector<eng::PrefabRef>(6);
  int obstacleNumber = 0;
  eng::PrefabRef collidObject;
  std::vector<player> players;
  CarMap playersArray;  // user id -> car, in the order the cars were mapped
  std::vector<std::pair<std::string, std::string>> playerNames;  // user id -> nickname, first seen first
  std::vector<Assets::Scripts::multiplayer::exitedPlayerClass> exitedPlayer;
  int timerDefult = 17;
  int timerQuantity = 0;
  bool gameStarted = false;
  eng::CoroutineHandle TimerCourotine;
  matchData gameData;
  eng::Ref<eng::GameObject> Online_Panel;
  player myMockData;
  std::string carName;  // scene value in a solo run; the nickname online
  eng::Ref<eng::GameObject> line;
  eng::Ref<eng::GameObject> Result_Canvas;
  std::vector<std::string> intervalPlayer;
  std::vector<std::pair<std::string, int>> intervalDic;
  eng::Ref<eng::GameObject> mycar;
  eng::Ref<eng::GameObject> botShadow;
  bool botShowed = false;
  // Lobby radar: free and used dot slots, and the player count it last showed.
  static constexpr int kRadarSlots = 20;
  std::vector<int> radar;
  std::vector<int> savedPosRadar;
  bool firstEnteredLobby = false;
  int lastPlayerInLobby = 0;
  // The plugin's rank answer (place from 1, LossKind) for the result page; 0 until it came.
  int rankPlace = 0;
  int rankKind = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Sends one event to the room. Outside a room (solo runs, before joining, after a lost
  // connection) there is nobody to send to and the event is dropped.
  void raiseToServer(std::uint8_t eventCode, const std::any& eventContent, bool sendReliable,
                     const void* options = nullptr);
  bool inRoom() const;

  void joinRoom();
  void createdRoom();
  void leaveRoom();
  void SetPlayerProperties(const eng::PropertyTable& data);
  void sendPlayerPropertis(const player& p, int position);
  void setUserData();
  void spawnChar(int pos);
  void stopTimer();
  eng::Coroutine roomTimer(float waitTime);
  void creatingPlayersObject();
  void creatingPlayersObject2(const std::string& id);
  void setCArColors();
  void Intervals();
  bool isDefeated() const;
  void createBot();
  void spawnObstacle(const std::string& text);
  // Lobby radar (ServerHandlerRadar.cpp): one dot per other player on the service.
  void showPlayerInLooby();
  void showOldPlayersInLobby();
  void showPointOnRadar();
  void removeAPointOnRadar();
  int createRandomPos();
  void fillingRadarArray();
  // The nickname seen for an id in this race, or empty text.
  std::string nameOf(const std::string& id) const;
  // The local user id (decimal) as the backend knows it.
  std::string localId() const { return myMockData.id; }

  // Realtime callbacks.
  void OnConnectedToMaster() override;
  void OnDisconnected(eng::rt::DisconnectCause cause) override;
  void OnJoinedLobby() override;
  void OnJoinRandomFailed(short returnCode, const std::string& message) override;
  void OnJoinedRoom() override;
  // Every event of the room, validated in full before any effect (ServerHandlerEvents.cpp).
  void OnEvent(std::uint8_t eventCode, const eng::RealtimeValue& content, int senderActorNr) override;

 private:
  void mapCars(const std::string* skipId);
  // Before the race, while the panel shows: the opponent cards follow the roster.
  void refreshLobbyCards();
  void endRaceOnLostConnection(const std::string& cause);
  eng::Coroutine lobbyWatch();
  eng::Coroutine levelTimeline();
  void dropEvent(std::uint8_t code, const std::string& why) const;

  eng::Coroutine radarLoop();

  // The radar draws its slots from its own generator: the engine's shared one stays seeded.
  std::minstd_rand radarRandom_{std::random_device{}()};
  bool radarRunning_ = false;
  bool positionReceived_ = false;
  bool connectionLost_ = false;
  std::vector<eng::GameObject*> cars_;  // reused by mapCars
};
