/*
 * Converts a wreck row order to and from JSON under the same four keys; the two floats are written
 * through JsonSingle, the prefab indexes directly.
 */
#include "online/multiplayer/obstacle.h"

namespace Assets::Scripts::multiplayer {

eng::Json obstacle::ToJson() const {
  eng::Json j = eng::Json::object();
  j["time"] = eng::JsonSingle(time);
  j["rang"] = rang;
  j["prefabIndex"] = prefabIndex;
  j["distance"] = eng::JsonSingle(distance);
  return j;
}

void obstacle::FromJson(eng::JsonObjectReader& r) {
  r.Read("time", time);
  r.Read("rang", rang);
  r.Read("prefabIndex", prefabIndex);
  r.Read("distance", distance);
}

}  // namespace Assets::Scripts::multiplayer
