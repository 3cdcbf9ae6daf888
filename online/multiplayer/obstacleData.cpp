#include "online/multiplayer/obstacleData.h"

namespace Assets::Scripts::multiplayer {

eng::Json obstacleData::ToJson() const {
  eng::Json j = eng::Json::object();
  eng::Json pos = eng::Json::array();
  for (float v : position) pos.push_back(eng::JsonSingle(v));
  // An array that was never filled is a null reference in the record.
  j["position"] = position.empty() ? eng::Json(nullptr) : std::move(pos);
  j["rotation"] = eng::JsonSingle(rotation);
  j["obstacleType"] = obstacleType;
  return j;
}

void obstacleData::FromJson(eng::JsonObjectReader& r) {
  r.Read("position", position);
  r.Read("rotation", rotation);
  r.Read("obstacleType", obstacleType);
}

}  // namespace Assets::Scripts::multiplayer
