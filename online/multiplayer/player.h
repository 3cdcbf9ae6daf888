#pragma once
// The roster record of a player in an online race, as the room plugin sends it.
#include <string>

#include "platform/data/Json.h"

namespace Assets::Scripts::multiplayer {

struct player {
  std::string avatarString;  // Base64 PNG
  std::string name;          // nickname; also the name of the player's car object
  std::string id;            // user id, decimal
  int actorNumber = 0;
  int playerRank = 0;
  int playerLevel = 0;
  int onlineScore = 0;
  int totalScore = 0;
  int nickNameCounter = 0;
  int speedRecord = 0;
  float mostDistOnline = 0;
  float totalDistOnline = 0;
  double mostDistDbl = 0;
  double totalDistDbl = 0;
  int offlineHighScore = 0;
  int interval = 0;
  int position = 0;

  eng::Json ToJson() const;
  void FromJson(eng::JsonObjectReader& r);
};

}  // namespace Assets::Scripts::multiplayer

