#pragma once
// The traffic stream of the highway: a fixed pool of cars, made when the player's car spawns,
// in groups of one template each. A car that falls more than 10 m behind the player is put
// back ahead in a random lane at the group's spacing, unless it would overlap another car
// there (then it waits switched off until the player passes it again).
#include <vector>

#include "platform/engine/EngineAll.h"
#include "run/SeededRandom.h"

class ZEP_PlayerHandler;
class ZEP_TrafficCarController;
namespace eng {
class BoxCollider;
}

class ZEP_TrafficPooling : public eng::MonoBehaviour {
 public:
  // One group: the cars of one template and where it places the next one.
  struct TrafficCars {
    float lastZPos = 0;
    eng::PrefabRef trafficCar;  // the car template
    int firstLook = 150;        // player distance from which recycling starts; first offset
    int nextTurnMax = 50;       // longest spacing, metres
    int nextTurnMin = 20;       // shortest spacing, metres; sets the car count
    std::vector<eng::Ref<eng::GameObject>> vehichles;

    // Makes the group's cars (100 / nextTurnMin + 1 of them) and sets the first placing z.
    void Init(ZEP_TrafficPooling& pool);
    // Puts the cars the player left behind back ahead.
    void update(ZEP_TrafficPooling& pool);
    void CreateNewVehichle(ZEP_TrafficPooling& pool);
    // Why the group cannot make cars, or empty when it can.
    const char* Fault() const;
  };

  static eng::Ref<ZEP_TrafficPooling> _Instance;
  static ZEP_TrafficPooling* Instance();

  eng::Ref<eng::Transform> playerVehicle;
  float TrafficRate = 0.1f;                  // density 0..1: higher, shorter spacing
  std::vector<eng::Ref<eng::Transform>> lines;  // lane markers: a car's x is its lane's x
  std::vector<TrafficCars> trafficCars;
  SeededRandom random{0};                    // reseeded from the run's source when the pool is made
  std::vector<eng::Ref<ZEP_TrafficCarController>> _trafficCars;

  // Player z − the run's spawn point z + 200.
  float PlayersDistance() const;
  void ReAlignTraffic(eng::GameObject* car, float zPos);
  // True when `box` overlaps the look-ahead box of another live car of the pool.
  bool CheckIfClipping(eng::BoxCollider* box) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnPlayerSpawned(ZEP_PlayerHandler* player);
  int spawnedId_ = 0;
  bool lanesReported_ = false;
};
