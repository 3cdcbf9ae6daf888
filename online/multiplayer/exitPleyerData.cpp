/*
 * Converts a leaver's record to and from JSON, nesting the roster through each player's own
 * ToJson.
 */
#include "online/multiplayer/exitPleyerData.h"

namespace Assets::Scripts::multiplayer {

eng::Json exitPleyerData::ToJson() const {
  eng::Json j = eng::Json::object();
  // Created as an array up front, so an empty roster is written as [] and not null.
  eng::Json list = eng::Json::array();
  for (const auto& p : players) list.push_back(p.ToJson());
  j["players"] = std::move(list);
  j["name"] = name;
  j["id"] = id;
  j["type"] = type;
  j["distance"] = distance;
  j["avatar"] = avatar;
  return j;
}

void exitPleyerData::FromJson(eng::JsonObjectReader& r) {
  r.Read("players", players);
  r.Read("name", name);
  r.Read("id", id);
  r.Read("type", type);
  r.Read("distance", distance);
  r.Read("avatar", avatar);
}

}  // namespace Assets::Scripts::multiplayer
