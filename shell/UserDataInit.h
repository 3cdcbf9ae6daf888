#pragma once
// The in-memory cache of the player's statistics, nickname and avatar that menus, the online
// panel, the result page and the run read. The first copy is kept; a later one destroys its
// own object.
#include <string>

#include "platform/engine/EngineAll.h"

class UserDataInit : public eng::MonoBehaviour {
 public:
  static eng::Ref<UserDataInit> instance;
  static inline std::string playerNickName;

  int playerRank = 0;
  int playerLevel = 0;
  int onlineHighScore = 0;
  int onlineTotalScore = 0;
  int nickNameCounter = 0;
  int speedRecord = 0;  // km/h
  double mostDistOnline = 0;
  double totalDistOnline = 0;
  int offlineHighScore = 0;
  std::string avatarString;
  int onlineRunningTries = 0;
  int count1st = 0, count2nd = 0, count3rd = 0;
  int loseTimes = 0;

  void Awake() override;

 private:
  int waitScond = 2;
};
