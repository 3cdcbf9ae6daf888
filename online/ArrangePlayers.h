#pragma once
// The race order of an online race or a bot race and the HUD's standings strip: the cars
// sorted from the leader to the last one, the last player still racing (the chasing wave's
// target), the players' names and colour numbers, and one icon per car placed along the strip
// by how far it has come (x -230 the leader, +230 the start end; players who left parked at the
// start end). Sits on the strip object with RankData, which makes the icons.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/EngineAll.h"

class RankData;

class ArrangePlayers : public eng::MonoBehaviour {
 public:
  static constexpr float kLeaderX = -230, kStartX = 230, kWidth = 460;

  // The standings of the current scene; set on its first frame, cleared when destroyed.
  static inline eng::Ref<ArrangePlayers> instance;

  // User id (decimal text; "0" the bot) -> the car's world z, in insertion order.
  std::vector<std::pair<std::string, float>> posDictionary;
  std::vector<std::string> sortedPosID;  // ids, largest z first
  std::vector<float> sortedPos;          // the matching z values
  int distanceExitedPlayers = 46;        // spacing between parked icons
  bool stopArranging = false;            // set by the run after the local car was wrecked
  float yPosition = 0;                   // scene value: y of every icon
  int lastPlayersIndex = 0;              // index in sortedPosID of the last player still racing
  // The strip's icons by key: user id, "0" the start marker; in a bot race "1" (local player),
  // "2" (bot), "3" (marker).
  std::map<std::string, eng::Ref<eng::GameObject>> Avatars;
  int lastCountPlayer = 0;               // roster size at the last rebuild
  eng::Ref<eng::GameObject> tales;       // scene value: parent of the tails
  std::string fisrtPlayerId;             // the leading id of the last sort
  bool Arrange = false;                  // the strip runs
  bool created = false;                  // bot race: the icons exist

  // Starts the strip (the race start).
  void startArranging() { Arrange = true; }
  // Fills the order from the room controller's cars (a car that is gone counts at z -10).
  void sortPlayers();
  // The same with the bot car (the object "Bot_Car(Clone)") under id "0".
  void sortPlayersByBot();
  // The id of the last player in the order who is not out; 0 before the first sort.
  int lastPlayerID();
  // The roster name of the player with that id, or empty text.
  std::string getPlayerName(const std::string& id) const;
  // The name the room saw for that id in this race, or empty text.
  std::string getPlayerNameFromList(const std::string& id) const;
  // The local player's colour number 1 to 4 (its place in the room's colour order), 0 when
  // the local id is not in it.
  int myInterval() const;
  // The keys of `input` by ascending value; equal values keep their order.
  static std::vector<std::string> sortDictionary(const std::vector<std::pair<std::string, int>>& input);
  // Destroys every icon (child of the strip object) and every tail.
  void deletAllChild();

  // The x of a middle icon: 230 - (a - b) / (c - b) x width, where a is the car's z, b the
  // reference behind it and c the leader's. When the leader is level with the reference (all
  // cars on the start line) the car is shown at `startEnd`; the result stays on the strip.
  static float Place(float a, float b, float c, float width, float startEnd);
  // The bot race's x of the trailing car: 230 - (trail - start) / |lead - start| x 460, at
  // most 230; at the start end while the leader has not left the start.
  static float PlaceBehind(float lead, float trail, float start);
  // The local player's place among the cars still racing in the last sort (1 the leader);
  // 0 when the local id is not in it.
  int localPlace() const;

  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void createPositionDictionary();
  void sortPosPlayers();
  void arranging();
  void reCreatePlayer();
  void movePlayers();
  void createAvatars();
  void movePlayers_BOT();
  // The x of sorted place `which` (0 the leader) in a layout of `rosterSize`, from the current
  // sort; false when the sort holds no such place.
  bool layoutX(int which, int rosterSize, float& x) const;
  eng::GameObject* creatingPlayer(float x, const std::string& id);
  void moveIcon(const std::string& key, float x);
  float sortedAt(std::size_t i, bool& found) const;

  std::vector<std::pair<std::string, float>> order_;  // the sort's buffer, kept between steps
};
