#pragma once
// The bot race's opponent: the vehicle package's AI car with the bot race's changes. Two
// narrow obstacle rays replace the package's ray fan, the car rides the centre line above a
// set speed, a keep-alive puts a slow or stray bot back on the road further ahead, traffic
// damages it (at most once per 100 m of road, light then heavy smoke), and the bot race ends
// as lost by the bot when its health runs out.
//
// Speeds are the package's unit (the body's m/s x 3); `SpeedKmh` is what goes to the room.
#include <optional>

#include "platform/engine/EngineAll.h"
#include "platform/vehicle/AICarController.h"
#include "run/SeededRandom.h"

class PLUXSmartAICar : public eng::AICarController {
 public:
  PLUXSmartAICar();

  int Health = 10;
  eng::Ref<eng::GameObject> damageSmoke1, damageSmoke2;  // light and heavy smoke
  float lastDamage = 0;   // world z at the last damage
  bool tightTurn = false;  // the right-hand ray sees an obstacle
  bool wideTurn = false, sideTurn = false;  // never set
  bool tightTurn1 = false;                  // the left-hand ray sees an obstacle
  bool wideTurn1 = false, sideTurn1 = false;  // never set
  eng::CoroutineHandle chasing;  // not used
  int disCount = 3, whichPart = 0, partAmount = 5;  // not used
  float location = 0, lenght = 0, lerpDuring = 5;   // not used

  eng::Ref<eng::GameObject> result;  // the result page (set by the room's bot set-up)
  float lastReset = 0;               // game time of the last keep-alive reset
  int obstacleLayers2 = 0;           // not used
  bool NotGoneToCenter = false, GoTOCenter = false, goSide = false, notSet = false;  // not used
  std::optional<SeededRandom> rand;  // made on the first frame, not used
  bool lerpBot = false;              // not used
  float startLerp = 0;               // not used
  int lastSituation = 0;             // not used
  float lastRay = 0;                 // not used
  int changeSituation = 100;         // speed above which the car rides the centre line

  // The keep-alive's place: on the centre line at this height, 10 ahead.
  static constexpr float kResetHeight = 0.5631485f;
  static constexpr float kResetAhead = 10;

  void Start() override;
  void Update() override;
  void FixedRaycasts() override;
  void Reseting() override;
  void goTOCenter() override;
  void CollisionHook(const eng::Collision& c) override;

  void DamageCar();
  void ExplosionCar();

  // Routines nothing starts, kept as the car has them.
  void adjustRays();
  void goStright();
  void goTOCenterRoad();

 private:
  // One obstacle ray: the nearest hit that is no trigger and not this car; its distance or -1.
  float Ray(const eng::Vector3& origin, const eng::Vector3& dir);
  void PutBack(float z);
  eng::Vector3 Position() const;
  eng::Quaternion Rotation() const;
  void SetPose(const eng::Vector3& p, const eng::Quaternion& q);

  std::vector<eng::RaycastHit> hits_;  // reused by the rays
  float lastGoodZ_ = 0;
  float nextReport_ = 0;  // unscaled time of the next route line
  bool exploded_ = false;
  bool endReported_ = false;
};
