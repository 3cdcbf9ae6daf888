#pragma once
// The race order of an online race or a bot race: the cars sorted from the leader to the last
// one, the last player still racing (the chasing wave's target) and the players' names. The
// standings strip's icons (RankData) are not part of this yet; clearing them clears the strip
// object's children.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/EngineAll.h"

class ArrangePlayers : public eng::MonoBehaviour {
 public:
  // The standings of the current scene; set on its first frame, cleared when destroyed.
  static inline eng::Ref<ArrangePlayers> instance;

  // User id (decimal text; "0" the bot) -> the car's world z, in insertion order.
  std::vector<std::pair<std::string, float>> posDictionary;
  std::vector<std::string> sortedPosID;  // ids, largest z first
  std::vector<float> sortedPos;          // the matching z values
  bool stopArranging = false;            // set by the run after the local car was wrecked
  int lastPlayersIndex = 0;              // index in sortedPosID of the last player still racing
  eng::Ref<eng::GameObject> tales;       // scene value: parent of the tails
  std::string fisrtPlayerId;             // the leading id of the last sort

  // Fills the order from the room controller's cars (a car that is gone counts at z -10).
  void sortPlayers();
  // The same with the bot car (the object "Bot_Car(Clone)") under id "0".
  void sortPlayersByBot();
  // The id of the last player in the order who is not out; 0 before the first sort.
  int lastPlayerID();
  // The roster name of the player with that id, or empty text.
  std::string getPlayerName(const std::string& id) const;
  // Destroys every icon (child of the strip object) and every tail.
  void deletAllChild();

  void Start() override;
  void OnDestroy() override;

 private:
  void createPositionDictionary();
  void sortPosPlayers();
};
