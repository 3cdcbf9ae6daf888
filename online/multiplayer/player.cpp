/*
 * Maps the roster record to and from JSON with one key per field, so a new field needs a line in
 * both methods. The exit record nests these objects in its players list.
 */
#include "online/multiplayer/player.h"

namespace Assets::Scripts::multiplayer {

eng::Json player::ToJson() const {
  eng::Json j = eng::Json::object();
  j["avatarString"] = avatarString;
  j["name"] = name;
  // Text here, whereas gameOver holds playerId as an int, so comparing the two needs a conversion.
  j["id"] = id;
  j["actorNumber"] = actorNumber;
  j["playerRank"] = playerRank;
  j["playerLevel"] = playerLevel;
  j["onlineScore"] = onlineScore;
  j["totalScore"] = totalScore;
  j["nickNameCounter"] = nickNameCounter;
  j["speedRecord"] = speedRecord;
  // The float distances pass through JsonSingle, while the double pair below is written directly.
  // The pairs have separate keys, and nothing here keeps their values equal.
  j["mostDistOnline"] = eng::JsonSingle(mostDistOnline);
  j["totalDistOnline"] = eng::JsonSingle(totalDistOnline);
  j["mostDistDbl"] = mostDistDbl;
  j["totalDistDbl"] = totalDistDbl;
  j["offlineHighScore"] = offlineHighScore;
  j["interval"] = interval;
  j["position"] = position;
  return j;
}

void player::FromJson(eng::JsonObjectReader& r) {
  r.Read("avatarString", avatarString);
  r.Read("name", name);
  r.Read("id", id);
  r.Read("actorNumber", actorNumber);
  r.Read("playerRank", playerRank);
  r.Read("playerLevel", playerLevel);
  r.Read("onlineScore", onlineScore);
  r.Read("totalScore", totalScore);
  r.Read("nickNameCounter", nickNameCounter);
  r.Read("speedRecord", speedRecord);
  r.Read("mostDistOnline", mostDistOnline);
  r.Read("totalDistOnline", totalDistOnline);
  r.Read("mostDistDbl", mostDistDbl);
  r.Read("totalDistDbl", totalDistDbl);
  r.Read("offlineHighScore", offlineHighScore);
  r.Read("interval", interval);
  r.Read("position", position);
}

}  // namespace Assets::Scripts::multiplayer
