/*
 * Maps the player's record by hand, since its keys differ from the member names. Level 7 is
 * written as "Lvl": 7 and read back from "Lvl", so both methods must change together.
 */
#pragma once
// The cloud record, exchanged under short keys.
#include <string>

#include "backend/data/JsonMapper.h"

struct PlayerData {
  int Level = 0;
  std::string GameVersion;
  bool Invited = false;
  std::string DeviceId;
  int AvatarId = 0;

  eng::Json ToJson() const {
    eng::Json json = eng::Json::object();
    json["Lvl"] = Level;
    json["GV"] = GameVersion;
    json["INV"] = Invited;
    json["DI"] = DeviceId;
    json["AI"] = AvatarId;
    return json;
  }
  void FromJson(eng::JsonObjectReader& reader) {
    reader.Read("Lvl", Level);
    reader.Read("GV", GameVersion);
    reader.Read("INV", Invited);
    reader.Read("DI", DeviceId);
    reader.Read("AI", AvatarId);
  }
};
