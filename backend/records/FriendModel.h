/*
 * Carries one user's names, avatar and request state as JSON; the state is a bare int.
 */
#pragma once
#include <string>

#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

struct FriendModel {
  int Id = 0;
  std::string Avatar;
  std::string Nickname;
  std::string Username;
  bool YouRequested = false;
  int FreindState = 0;
  KELVRA_JSON_FIELDS(Id, Avatar, Nickname, Username, YouRequested, FreindState)
};

}  // namespace KelvraSDK
