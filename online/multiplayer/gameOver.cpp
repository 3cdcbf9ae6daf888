/*
 * Converts the loser's record and the report around it to and from JSON, the report nesting the
 * record under "gm". SetLoser fills in the loser and leaves the ids and distances as they were.
 */
#include "online/multiplayer/gameOver.h"

#include "online/multiplayer/LossKind.h"

namespace Assets::Scripts::multiplayer {

eng::Json gameOver::ToJson() const {
  eng::Json j = eng::Json::object();
  j["playerName"] = playerName;
  j["playerId"] = playerId;
  j["type"] = type;
  j["distance"] = distance;
  j["avatar"] = avatar;
  return j;
}

void gameOver::FromJson(eng::JsonObjectReader& r) {
  r.Read("playerName", playerName);
  r.Read("playerId", playerId);
  r.Read("type", type);
  r.Read("distance", distance);
  r.Read("avatar", avatar);
}

void gameoverAndDis::SetLoser(gameOver loser) {
  // Must read type before the move below; kinds 2 and 3 give true, kind 1 false.
  blowUP = LossKind::BlowsUp(loser.type);
  gm = std::move(loser);
}

eng::Json gameoverAndDis::ToJson() const {
  eng::Json j = eng::Json::object();
  j["gm"] = gm ? gm->ToJson() : eng::Json(nullptr);
  j["iDs"] = iDs;
  j["distances"] = distances;
  j["blowUP"] = blowUP;
  return j;
}

void gameoverAndDis::FromJson(eng::JsonObjectReader& r) {
  gameOver g;
  // Without a record read, gm keeps its former value.
  if (r.Read("gm", g)) gm = g;
  r.Read("iDs", iDs);
  r.Read("distances", distances);
  r.Read("blowUP", blowUP);
}

}  // namespace Assets::Scripts::multiplayer
