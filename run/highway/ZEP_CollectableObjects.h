#pragma once
// A parent of hand-placed pickups: tags its children by name and spins the ones near the car.
#include <string>
#include <vector>

#include "platform/engine/EngineAll.h"

class ZEP_CollectableObjects : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Transform> player;  // found by tag "Player" when missing
  float distance = 0;
  std::string batteryName = "Battery Name";
  std::string twentyFiveDollarsName = "25 Coins Name";
  std::string fiftyDollarsName = "50 Coins Name";
  std::string hundredDollarsName = "100 Coins Name";
  std::string fiveHundredDollarsName = "500 Coins Name";
  std::vector<eng::Ref<eng::Transform>> collectableObjects, batteries, fiftyDollars, twentyFiveDollars,
      hundredDollars, fiveHundredDollars;
  float objectRotateSpeed = 100;  // degrees per second

  void Start() override;

 private:
  eng::Coroutine Spin();
};
