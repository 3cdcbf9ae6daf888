#pragma once
// Keeps the bot race's numbered road pieces around the two cars: adds a piece ahead of the
// leader, switches pieces ahead of the trailer back on, hides a piece behind the leader while
// the cars are far apart, and destroys pieces the trailer has left two behind.
#include "platform/engine/EngineAll.h"

class RoadManager : public eng::MonoBehaviour {
 public:
  static eng::Ref<RoadManager> instance;
  eng::Ref<eng::GameObject> myCar;  // the local car

  // The leading car (equal z counts for the bot) and the other one; null when a car is missing.
  eng::GameObject* getFirstCar();
  eng::GameObject* getsecondCar();
  // The piece number a car is on: trunc(local z / piece length) + 1.
  int getPositin(eng::GameObject* car) const;

  void CreateRoad();
  void ActiveRoad();
  void DestroyRoad();
  void manageRoad();
  void newCreateRoad() { CreateRoad(); }

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  bool CarsReady();
};
