#pragma once
// The game logic of the local player's car: battery, health, points, boost pickups, the
// pickups and hazards the car's trigger meets, hard collisions, and the end of a run by an
// empty battery, a wreck, a dead zone or the magic box. One per gameplay scene (in an online
// race every car carries one; the own-car rules act only for the car named carName).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineAll.h"

namespace eng {
class Rigidbody;
class AudioSource;
class Material;
class Texture;
}  // namespace eng
class QVD_CarControllerV3;
class Boost;

class ZEP_PlayerHandler : public eng::MonoBehaviour {
 public:
  enum class BoostStatus { start = 0, normal = 1, boost = 2 };

  // The scene's player car logic (the first one found when none is cached), or null.
  static ZEP_PlayerHandler* Instance();
  static inline eng::Ref<ZEP_PlayerHandler> _Instance;

  // One set per process.
  static inline float totalEnergy = 100;        // battery, 0..100
  static inline float energyConsumption = 1;    // drain per second at full rate
  static inline float speedRecord = 0;          // km/h, best of the run
  static inline bool isLowFuelSoundPlaying = false;
  static inline bool isLowestFuelSoundPlaying = false;

  int dooo = 100;
  eng::Ref<eng::GameObject> particleLeft, particleRight;
  eng::Ref<eng::Rigidbody> rigid;
  float speed = 0;  // km/h
  eng::Ref<eng::GameObject> CollectableEffect;
  eng::Ref<eng::GameObject> PolotoniumEffect;
  eng::Ref<eng::GameObject> feulCollecting;
  eng::Ref<eng::GameObject> explosionEffect;
  eng::Ref<eng::GameObject> damageSmoke1, damageSmoke2;
  bool repairCar = false;
  std::shared_ptr<eng::Texture> sukhteCar, sukhteWheels;
  eng::Ref<eng::GameObject> body;
  std::array<eng::Ref<eng::GameObject>, 4> wheel;
  std::shared_ptr<eng::Material> sukhteMaterial;
  std::array<std::shared_ptr<eng::Material>, 4> sukhteMaterials;
  eng::Ref<eng::GameObject> boostEffect;
  float lastGetBoostTime = 0, maxSpeedTemp = 0;
  float damageTimer = 0;
  bool damageFlag = false;
  eng::Ref<eng::GameObject> carBody;
  std::shared_ptr<eng::Material> standardMaterial, unlitMaterial;
  std::shared_ptr<eng::Material> standardWheelMat, unlitWheelMat;
  eng::Ref<eng::GameObject> carBodyCollider;
  eng::Ref<eng::GameObject> explosionWave;
  float totalCoins = 0;
  int boost = 0;
  int overSpeedCoins = 0;
  float overSpeedCoinsFloat = 0;
  std::string currentTrafficCarNameLeft, currentTrafficCarNameRight;  // empty: none seen
  int nearMisses = 0, combo = 0, maxCombo = 0;
  float comboTime = 0;
  float speedMultiplier = 0;
  bool isLowDamage = false;
  float normalAccelerationRatio = 0, boostAccelerationRatio = 0, maxSpeed = 0, boostMaxSpeed = 0;
  float normalToBoostSpeedTime = 0, boostToNormalSpeedTime = 0;
  float normalToBoostAccelerationTime = 0, boostToNormalAccelerationTime = 0;
  int BoostTime = 0;
  float lowestFuelValue = 20;
  BoostStatus boostStatus = BoostStatus::start;
  eng::Ref<Boost> boostScr;
  eng::Ref<QVD_CarControllerV3> carController;
  int health = 0;
  float LastDamageTime = 0;
  int repairBoost = 0;
  eng::Ref<eng::AudioSource> carHit, carStart, lowestFuel, roadSide, healthAlarm, explosionCar, carBoost,
      boostFull, oraniumCollect, fuelCollect, boostCollect, barrelExplosion;
  eng::Ref<eng::GameObject> result;

  int Health() const { return health; }
  // The health setter: ignored during the 5 s grace period after the last change.
  void setHealth(int value);

  float SpeedMultiplier();
  void CheckGroundGap();
  void CalcSpeedRecord();
  void EnergyConsumption();
  void RepairCar();
  void DamageCar();
  void ExplosionCar();
  void ExplosionCarOnly();
  void FuelAlarm();
  // Adds the whole coins earned since the last call to the stored "PlayerCoins": called when
  // the run ends and again when the car goes, so each coin is stored once.
  void StoreCoins();
  eng::Coroutine GameoverDelay(float time);
  eng::Coroutine GetCoinDelay();
  void CheckNearMiss();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter(eng::Collider* other) override;
  void OnCollisionEnter(const eng::Collision& c) override;

 private:
  long long storedCoins_ = 0;  // of totalCoins, the whole coins already in "PlayerCoins"
  bool IsOwnCar() const;
  void FoldOverSpeedCoins();
  void BurnCar();
  void ShowEffect(const eng::Ref<eng::GameObject>& effect, bool on);

  std::vector<eng::Ref<eng::GameObject>> taken_;  // pickups handled in this physics step
  long long takenStep_ = -1;
  eng::Ref<eng::GameObject> lastHole_;  // the hole of the running skid
};
