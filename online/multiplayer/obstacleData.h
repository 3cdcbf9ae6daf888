#pragma once
// Event 1: one obstacle and its trigger collider, placed by every client of the room.
#include <vector>

#include "platform/data/Json.h"

namespace Assets::Scripts::multiplayer {

struct obstacleData {
  std::vector<float> position;  // x, y, z; null when never set
  float rotation = 0;           // yaw, degrees
  int obstacleType = 0;         // index into the room controller's obstacle templates

  eng::Json ToJson() const;
  void FromJson(eng::JsonObjectReader& r);
};

}  // namespace Assets::Scripts::multiplayer
