#pragma once
// The lobby's cards on the online panel: the player's own card (nickname, best online
// distance in km and m, online total score) and one opponent card per other player of the
// room's roster, made from the resource "Opponent" under "Opponents_List" and tagged
// "onlinePlayers", with the bot's placeholder card when a lone player's timer reaches 10.
// `instance` is the last one made. The room controller rebuilds the cards on every roster
// change before the race. Main thread only.
#include <memory>
#include <string>

#include "online/multiplayer/player.h"
#include "platform/engine/EngineAll.h"
#include "platform/scene/Texture.h"

namespace eng {
class Text;
}

class OnlineMenu : public eng::MonoBehaviour {
 public:
  static eng::Ref<OnlineMenu> instance;
  static constexpr const char* kCardTemplate = "Opponent";
  static constexpr const char* kCardTag = "onlinePlayers";
  static constexpr float kCardStep = 190;  // the cards stand side by side in the list

  eng::Ref<eng::Text> mostDistanceM, mostDistanceKm, nickName, totalScore;
  // "Opponents_List", set by the scene (found by name otherwise): the cards' parent, also
  // while the run tab is hidden.
  eng::Ref<eng::GameObject> opponentsList;
  int plusName = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void Init();
  void setMyData(const Assets::Scripts::multiplayer::player& record);
  void OnlinePlayers();
  void DestroyAllPlayer();
  void addPlayer(int index, bool bot);


 private:
  void showDistance(double km);
  int cards_ = 0;  // cards made since the last clearing, for their places in the list
};
