/*
 * Converts the exit report to and from JSON; both methods must use the same five keys.
 */
#include "online/multiplayer/exitAndDistances.h"

namespace Assets::Scripts::multiplayer {

eng::Json exitAndDistances::ToJson() const {
  eng::Json j = eng::Json::object();
  // Without a record the key is still written, as null.
  j["playerData"] = playerData ? playerData->ToJson() : eng::Json(nullptr);
  j["IDs"] = IDs;
  j["distances"] = distances;
  j["blowUP"] = blowUP;
  j["deployedPlayer"] = deployedPlayer;
  return j;
}

void exitAndDistances::FromJson(eng::JsonObjectReader& r) {
  exitPleyerData d;
  // Assigned only when Read reports success; otherwise playerData keeps its former value.
  if (r.Read("playerData", d)) playerData = std::move(d);
  r.Read("IDs", IDs);
  r.Read("distances", distances);
  r.Read("blowUP", blowUP);
  r.Read("deployedPlayer", deployedPlayer);
}

}  // namespace Assets::Scripts::multiplayer
