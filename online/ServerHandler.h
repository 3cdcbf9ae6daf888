#pragma once
// The gameplay scene's room controller: the online state that the run, the lobby and the
// result page read (its static instance and flags), and the only sender of realtime events.
// A solo run uses it too: there it only hides the online parts of the scene.
#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "online/multiplayer/action.h"
#include "online/multiplayer/player.h"
#include "platform/engine/EngineAll.h"

class ServerHandler : public eng::MonoBehaviour {
 public:
  using player = Assets::Scripts::multiplayer::player;

  // Realtime event codes (the vocabulary shared with the room plugin); 22 has no enumerator.
  using action = Assets::Scripts::multiplayer::action;
  static constexpr std::uint8_t changeLastPlayer = Assets::Scripts::multiplayer::changeLastPlayer;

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
  std::vector<player> players;
  std::map<std::string, eng::Ref<eng::GameObject>> playersArray;
  std::map<std::string, std::string> playerNames;
  int timerDefult = 17;
  int timerQuantity = 0;
  bool gameStarted = false;
  matchData gameData;
  eng::Ref<eng::GameObject> Online_Panel;
  player myMockData;
  std::string carName;  // scene value in a solo run; the nickname online
  eng::Ref<eng::GameObject> line;
  eng::Ref<eng::GameObject> Result_Canvas;
  eng::Ref<eng::GameObject> mycar;
  eng::Ref<eng::GameObject> botShadow;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Sends one event to the room. Outside a room (solo runs, and until the realtime service
  // is connected) there is nobody to send to and the event is dropped.
  void raiseToServer(std::uint8_t eventCode, const std::any& eventContent, bool sendReliable,
                     const void* options = nullptr);
  bool inRoom() const { return inRoom_; }

 private:
  bool inRoom_ = false;
};
