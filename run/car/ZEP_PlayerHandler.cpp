/*
 * Keeps the state of the player's car during a run: speed, energy, health, boost, combo and coins.
 * Update() copies the speed from a car controller, and once the game has started sets torque and
 * top speed and burns energy. The trigger and collision handlers change the rest. Running out of
 * energy or being wrecked ends the run through the gameplay handler, with a separate result for
 * bot races. Coins gather in totalCoins and reach the saved total through StoreCoins() when the
 * component is disabled.
 */
#include "run/car/ZEP_PlayerHandler.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "online/room/ServerHandler.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Animator.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Material.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Renderer.h"
#include "run/car/Boost.h"
#include "run/hud/FeulMeter.h"
#include "run/car/QVD_CarControllerV3.h"
#include "run/wave/WaveExplosion.h"
#include "run/highway/ZEP_CoinsPooling.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/menus/ZEP_MenuHandlerGameplay.h"
#include "run/ZEP_Properties.h"
#include "run/car/ZEP_VehicleCamera.h"
#include "run/hud/ZEP_Viewport.h"
#include "shell/UserDataInit.h"

using namespace eng;

namespace {

using State = ZEP_GameplayHandler::GameOverState;

void Play(const Ref<AudioSource>& a) {
  if (a) a->Play();
}
void Stop(const Ref<AudioSource>& a) {
  if (a) a->Stop();
}
void PlayParticles(GameObject* go) {
  if (!go) return;
  if (auto* ps = go->GetComponent<ParticleSystem>()) ps->Play();
}
void StopParticles(GameObject* go) {
  if (!go) return;
  if (auto* ps = go->GetComponent<ParticleSystem>()) ps->Stop();
}
void Popup(int points) {
  if (auto* vp = ZEP_Viewport::Instance()) vp->ShowPoints(points);
}
bool Multiplayer() { return ServerHandler::instance && ServerHandler::instance->multiplayer; }
bool BotRace() { return ServerHandler::instance && ServerHandler::instance->botMode; }

// The level's top speed; a level past the end of the table keeps the last entry.
float LevelSpeed(const ZEP_GameplayHandler& gh) {
  // Tested first because an empty table would give the clamp below an upper bound of -1, under its
  // lower bound.
  if (gh.levelSpeed.empty()) return 0;
  int i = std::clamp(gh.gameLevel, 0, static_cast<int>(gh.levelSpeed.size()) - 1);
  return gh.levelSpeed[static_cast<size_t>(i)];
}

}  // namespace

ZEP_PlayerHandler* ZEP_PlayerHandler::Instance() {
  return FindCached(_Instance);
}

// In multiplayer several cars run this code, and the object's name tells which one belongs to this
// player; otherwise the car is always the player's.
bool ZEP_PlayerHandler::IsOwnCar() const {
  return !Multiplayer() || gameObject()->name() == ServerHandler::instance->carName;
}

void ZEP_PlayerHandler::ShowEffect(const Ref<GameObject>& effect, bool on) {
  if (effect) effect->SetActive(on);
}

// Accepts one change, then drops further calls, raising or lowering, until Update() clears
// damageFlag. Callers therefore cannot assume that health equals the value they passed.
void ZEP_PlayerHandler::setHealth(int value) {
  if (damageFlag) return;
  damageFlag = true;
  health = value;
  LastDamageTime = Time::time();
  if (auto* cam = ZEP_VehicleCamera::Instance())
    if (cam->ShakeComponent) cam->ShakeComponent->DORestart();
  if (auto* menu = ZEP_MenuHandlerGameplay::Instance()) {
    // Health 4 lights lamps 0 to 3.
    for (size_t i = 0; i < menu->DamageLamps.size(); ++i)
      if (menu->DamageLamps[i]) menu->DamageLamps[i]->SetActive(static_cast<int>(i) < value);
    // Only the glass whose index equals the health is shown: 3 shows entry 3, and 4 or more hides
    // all of them.
    for (size_t i = 0; i < 4; ++i) {
      const bool on = static_cast<int>(i) == value;
      for (auto* glass : {&menu->DamageGlassBoost, &menu->DamageGlassOranium, &menu->DamageGlassSpeed})
        if ((*glass)[i]) (*glass)[i]->SetActive(on);
    }
  }
}

float ZEP_PlayerHandler::SpeedMultiplier() {
  // Standing still, reversing or a speed that is not a number keeps the last multiplier.
  if (!(speed > 0)) return speedMultiplier;
  // Pairs of upper speed limit and multiplier in rising order; the first limit not exceeded wins.
  // A speed of 170 passes 140 and 160 and stops at 180, giving 1.2; above 320 the value stays 3.
  static constexpr float kBands[][2] = {{140, 1},   {160, 1.1f}, {180, 1.2f}, {200, 1.3f}, {220, 1.4f},
                                        {240, 1.5f}, {260, 2},    {280, 2.2f}, {300, 2.4f}, {320, 2.8f}};
  speedMultiplier = 3;
  for (auto& b : kBands)
    if (speed <= b[0]) {
      speedMultiplier = b[1];
      break;
    }
  return speedMultiplier;
}

// Sets the car down on the ground below one of its wheels. With no ground within 10 units the car
// stays where it is.
void ZEP_PlayerHandler::CheckGroundGap() {
  auto* w = GetComponentInChildren<WheelCollider>();
  if (!w) return;
  Vector3 pos = transform()->position();
  Vector3 wheelPos = w->transform()->position();
  float d = pos.y - wheelPos.y;
  // The car's own shapes are skipped: the ray starts inside its body.
  for (const RaycastHit& hit :
       Physics::RaycastAll(wheelPos, Vector3::down(), 10, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
    if (hit.rigidbody && hit.rigidbody == rigid.get()) continue;
    if (hit.collider && hit.collider->transform()->IsChildOf(transform())) continue;
    // Height of the body over the wheel, plus ground, wheel radius and half the suspension travel:
    // 0.5 + 0 + 0.35 + 0.1 puts the body at 0.95.
    pos.y = d + hit.point.y + w->radius() + w->suspensionDistance() * 0.5f;
    transform()->setPosition(pos);
    // The transform and the physics body are both written so that they agree on the new place.
    if (rigid) rigid->setPosition(pos);
    return;
  }
}

void ZEP_PlayerHandler::CalcSpeedRecord() {
  auto* gh = ZEP_GameplayHandler::Instance();
  if (gh && gh->isGameover) return;
  // An infinite speed, once taken, would remain the record for good.
  if (std::isfinite(speed)) speedRecord = std::max(speedRecord, speed);
}

// Rounds up and clears both counters, so calling it again adds nothing.
void ZEP_PlayerHandler::FoldOverSpeedCoins() {
  totalCoins += std::ceil(static_cast<float>(overSpeedCoins));
  overSpeedCoins = 0;
  overSpeedCoinsFloat = 0;
}

void ZEP_PlayerHandler::EnergyConsumption() {
  // Consumption grows with speed up to 60 and is flat above: 30 burns at half rate, standing burns
  // nothing. With energyConsumption at 1, a full 100 lasts 100 s at 60 or faster.
  float rate = std::isfinite(speed) ? std::clamp(speed / 60.0f, 0.0f, 1.0f) : 0.0f;
  totalEnergy -= Time::deltaTime() * energyConsumption * rate;
  if (totalEnergy < 0) {
    // A bot race notes the outcome in the server handler, kindLoose 1 here and 2 in
    // ExplosionCar(), and stops game time before asking for its result.
    if (BotRace()) {
      ServerHandler::instance->fromBot = true;
      ServerHandler::instance->botLost = false;
      ServerHandler::instance->kindLoose = 1;
      Time::setTimeScale(0);
      if (auto* gh = ZEP_GameplayHandler::Instance()) gh->resultForBot();
    } else {
      // Done before GameOver() so that the over-speed coins are already part of totalCoins.
      FoldOverSpeedCoins();
      gameObject()->SendMessage("DisableController", {}, false);
      gameObject()->SendMessage("DisableEngine", {}, false);
      if (auto* gh = ZEP_GameplayHandler::Instance()) gh->GameOver(State::OutOfBattery);
    }
  }
  // Also trims pickups: a battery taken at 90 makes 123, which ends up as 100.
  totalEnergy = std::clamp(totalEnergy, 0.0f, 100.0f);
}

// Called on a timer from Start(). The flag keeps the sound from starting over at each call while
// energy stays low; energy exactly at the limit changes nothing.
void ZEP_PlayerHandler::FuelAlarm() {
  if (lowestFuelValue > totalEnergy && !isLowestFuelSoundPlaying) {
    Play(lowestFuel);
    isLowestFuelSoundPlaying = true;
  } else if (lowestFuelValue < totalEnergy) {
    Stop(lowestFuel);
    isLowestFuelSoundPlaying = false;
  }
}

// Counts boost pickups once DamageCar() has set repairCar. The fifth one finds a count of 4, asks
// for full health and resets the count.
void ZEP_PlayerHandler::RepairCar() {
  if (!repairCar) return;
  int before = repairBoost++;
  if (before == 4) {
    setHealth(6);
    ShowEffect(damageSmoke2, false);
    StopParticles(damageSmoke2);
    repairBoost = 0;
    repairCar = false;
  }
}

// Effects follow the health left after the hit: none at 5, light smoke at 4 and 3, heavy smoke
// from 2 down. If setHealth() drops the change, they are chosen by the old value.
void ZEP_PlayerHandler::DamageCar() {
  setHealth(health - 1);
  if (health <= 4) {
    ShowEffect(damageSmoke1, true);
    PlayParticles(damageSmoke1);
  }
  // Must follow the block above, which at 2 or less has just switched the light smoke on.
  if (health <= 2) {
    ShowEffect(damageSmoke1, false);
    StopParticles(damageSmoke1);
    ShowEffect(damageSmoke2, true);
    PlayParticles(damageSmoke2);
  }
  if (health == 2) {
    isLowDamage = true;
    repairCar = true;
    Play(healthAlarm);
  }
  if (health <= 0) ExplosionCar();
}

// Works on the materials Awake() took from the body and wheels; parts without a material or
// texture are skipped.
void ZEP_PlayerHandler::BurnCar() {
  if (sukhteMaterial && sukhteCar) sukhteMaterial->setMainTexture(sukhteCar);
  for (auto& m : sukhteMaterials)
    if (m && sukhteWheels) m->setMainTexture(sukhteWheels);
}

void ZEP_PlayerHandler::ExplosionCar() {
  if (BotRace()) {
    ServerHandler::instance->fromBot = true;
    ServerHandler::instance->botLost = false;
    ServerHandler::instance->kindLoose = 2;
    Time::setTimeScale(0);
    if (auto* gh = ZEP_GameplayHandler::Instance()) gh->resultForBot();
    // A bot race leaves before the explosion, the burnt look and the coin folding.
    return;
  }
  Play(explosionCar);
  FoldOverSpeedCoins();
  gameObject()->SendMessage("DisableController", {}, false);
  gameObject()->SendMessage("DisableEngine", {}, false);
  if (auto* gh = ZEP_GameplayHandler::Instance()) gh->GameOver(State::GameOver);
  ShowEffect(damageSmoke2, false);
  ShowEffect(explosionEffect, true);
  PlayParticles(explosionEffect);
  BurnCar();
  ShowEffect(explosionWave, false);
}

// The wreck alone: it reports no game over and has no bot race branch, so ending the run is up to
// the caller.
void ZEP_PlayerHandler::ExplosionCarOnly() {
  Play(explosionCar);
  FoldOverSpeedCoins();
  gameObject()->SendMessage("DisableController", {}, false);
  gameObject()->SendMessage("DisableEngine", {}, false);
  ShowEffect(damageSmoke2, false);
  ShowEffect(explosionEffect, true);
  PlayParticles(explosionEffect);
  BurnCar();
  if (!explosionWave) explosionWave = GameObject::Find("Cube");
  ShowEffect(explosionWave, false);
}

Coroutine ZEP_PlayerHandler::GameoverDelay(float time) {
  co_await WaitForSeconds{time};
  if (auto* gh = ZEP_GameplayHandler::Instance()) gh->GameOver(State::GameOver);
}

Coroutine ZEP_PlayerHandler::GetCoinDelay() {
  co_await WaitForSeconds{0.2f};
  boost += 1;
}

// Pays when a traffic car seen beside the player in an earlier call is no longer there. Paying
// while it is visible would count the same car at every call.
void ZEP_PlayerHandler::CheckNearMiss() {
  auto props = ZEP_Properties::Instance();
  if (!props || !rigid) return;
  int trafficLayer = Engine::current().NameToLayer(props->trafficCarsLayer);
  Vector3 origin = rigid->worldCenterOfMass();
  auto side = [&](const Vector3& dir, std::string& remembered) {
    RaycastHit hit;
    bool seen = Physics::Raycast(origin, dir, hit, 1.25f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore) &&
                hit.collider && !hit.collider->isTrigger() && trafficLayer >= 0 &&
                hit.collider->gameObject()->layer() == trafficLayer;
    if (seen) {
      // Another car seen next simply replaces the name, so two cars passing without a gap count as
      // one miss.
      remembered = hit.collider->gameObject()->name();
      return;
    }
    if (remembered.empty()) return;
    if (speed > props->minimumSpeedForOverSpeed) {
      comboTime = 0;
      nearMisses += 1;
      combo += 1;
      maxCombo = std::max(maxCombo, combo);
      // The combo sets the points: 1 is lifted to the minimum of 100, 3 gives 200, and from 30 on
      // it stays at 2000.
      int points = static_cast<int>(std::clamp(static_cast<float>(combo) / 1.5f, 1.0f, 20.0f) * 100.0f);
      Popup(points);
      totalCoins += static_cast<float>(points);
    }
    // Cleared even when the speed was too low to pay, so speeding up later earns nothing for that
    // car.
    remembered.clear();
  };
  side(-transform()->right(), currentTrafficCarNameLeft);
  side(transform()->right(), currentTrafficCarNameRight);
}

// ---- lifecycle -------------------------------------------------------------------------

void ZEP_PlayerHandler::Awake() {
  // InvokeRepeating() in Start() finds the alarm by this name.
  RegisterMethod("FuelAlarm", [this] { FuelAlarm(); });
  RegisterMethod("CheckNearMiss", [this] { CheckNearMiss(); });
  totalEnergy = 100;
  if (Multiplayer() && UserDataInit::instance) speedRecord = static_cast<float>(UserDataInit::instance->speedRecord);
  if (body)
    if (auto* r = body->GetComponent<Renderer>()) sukhteMaterial = r->material();
  for (size_t i = 0; i < wheel.size(); ++i)
    if (wheel[i])
      if (auto* r = wheel[i]->GetComponent<Renderer>()) sukhteMaterials[i] = r->material();
  carController = Engine::current().FindObjectOfType<QVD_CarControllerV3>();
  // Fills the lamps and also sets damageFlag, so health changes are dropped for about the first
  // five seconds.
  setHealth(6);
  // Taken here so that CheckGroundGap(), called from OnEnable(), can recognise the car's own body.
  rigid = GetComponent<Rigidbody>();
}

void ZEP_PlayerHandler::OnEnable() { CheckGroundGap(); }

void ZEP_PlayerHandler::Start() {
  boostStatus = BoostStatus::normal;
  explosionWave = GameObject::Find("Cube");
  boostScr = Engine::current().FindObjectOfType<Boost>();
  InvokeRepeating("FuelAlarm", 30, 5);
  energyConsumption = 1;
}

void ZEP_PlayerHandler::Update() {
  CalcSpeedRecord();
  if (damageFlag) {
    damageTimer += Time::deltaTime();
    // Counts frame time, so the lock lasts slightly over 5 s and stands still while game time is
    // stopped.
    if (damageTimer > 5) {
      damageTimer = 0;
      damageFlag = false;
    }
  }
  if (!Multiplayer()) {
    Vector3 p = transform()->position();
    // Height lid outside multiplayer; 5.29 lies just under the limit, so the next frame does not
    // trigger it again.
    if (p.y > 5.3f) {
      p.y = 5.29f;
      transform()->setPosition(p);
      if (rigid) rigid->setPosition(p);
    }
  }
  // With several cars around, Instance() may find the wrong one, so the other branch reads the
  // controller of mycar. It can use ServerHandler::instance directly, because getting there means
  // Multiplayer() or BotRace() has already found it. Until a room's game starts, speed keeps its
  // last value.
  if (!Multiplayer() && !BotRace()) {
    if (auto* cc = QVD_CarControllerV3::Instance()) speed = cc->speed;
  } else if (BotRace() || ServerHandler::instance->gameStarted) {
    if (GameObject* car = ServerHandler::instance->mycar.get())
      if (auto* cc = car->GetComponent<QVD_CarControllerV3>()) speed = cc->speed;
  }
  FeulMeter::ShowFeul(totalEnergy, 0, 100);

  auto* gh = ZEP_GameplayHandler::Instance();
  if (!gh || !gh->gameStarted) return;
  auto* cc = QVD_CarControllerV3::Instance();
  switch (boostStatus) {
    case BoostStatus::boost:
      if (cc) cc->engineTorque = 20000;
      // A level speed of 200 becomes 300 during a boost.
      maxSpeed = LevelSpeed(*gh) * 1.5f;
      break;
    case BoostStatus::normal:
      if (cc) cc->engineTorque = 13000;
      maxSpeed = LevelSpeed(*gh);
      break;
    // Leaves the engine torque as it is.
    case BoostStatus::start:
      maxSpeed = LevelSpeed(*gh);
      break;
  }
  if (carController) carController->maxspeed = maxSpeed;
  EnergyConsumption();
}

void ZEP_PlayerHandler::OnDisable() { StoreCoins(); }

// Adds only what was earned since the last store, so repeated calls do not pay twice: with 300
// stored and 450 now, 150 is added. If totalCoins has dropped, nothing is added or taken away.
void ZEP_PlayerHandler::StoreCoins() {
  // A total that is not finite counts as 0, and the clamp keeps the value within range of the
  // cast.
  long long earned =
      std::isfinite(totalCoins) ? static_cast<long long>(std::floor(std::clamp(totalCoins, 0.0f, 4e9f))) : 0;
  earned = std::max(earned, storedCoins_);  // coins once stored stay stored
  // One type for the stored total: an int, as every reader takes it.
  const long long sum = static_cast<long long>(PlayerPrefs::GetInt("PlayerCoins", 0)) + (earned - storedCoins_);
  // The sum is made in a wider type and capped, so a huge total stops at INT_MAX instead of
  // wrapping.
  PlayerPrefs::SetInt("PlayerCoins", static_cast<int>(std::min<long long>(sum, INT_MAX)));
  storedCoins_ = earned;
}

// ---- contacts --------------------------------------------------------------------------

void ZEP_PlayerHandler::OnTriggerEnter(Collider* other) {
  auto* gh = ZEP_GameplayHandler::Instance();
  // Contacts are refused while a gameplay handler says the game has not started; with no handler
  // at all they go on.
  if (gh && !gh->gameStarted) return;
  if (!other) return;
  GameObject* go = other->gameObject();
  // The car's body and its pickup trigger both meet a pickup: it counts once per step.
  long long step = Engine::current().fixedStepCount();
  // The list covers a single physics step and starts empty in the next one.
  if (step != takenStep_) {
    taken_.clear();
    takenStep_ = step;
  }
  for (auto& t : taken_)
    if (t.get() == go) return;
  // Something already collected and switched off does not count again.
  if (!go->activeInHierarchy()) return;
  taken_.emplace_back(go);

  bool own = IsOwnCar();
  auto hideAndReplace = [&] {
    go->SetActive(false);
    if (auto* pool = ZEP_CoinsPooling::Instance()) pool->SetNewPos(go);
  };
  auto coins = [&](int n) {
    totalCoins += static_cast<float>(n);
    Popup(n);
    go->SetActive(false);
  };
  const std::string& tag = go->tag();
  if (tag == "TwentyFiveCoins") {
    coins(25);
  } else if (tag == "FiftyCoins") {
    coins(50);
  } else if (tag == "HundredCoins") {
    // Another player's car leaves the pickup in place on this client.
    if (!own) return;
    Play(oraniumCollect);
    ShowEffect(CollectableEffect, true);
    // At a speed of 170 this pays 100 x 1.2 = 120 coins.
    totalCoins += 100.0f * SpeedMultiplier();
    hideAndReplace();
  } else if (tag == "FiveHundredCoins") {
    coins(500);
  } else if (tag == "Chunk") {
    if (!own) return;
    if (Transform* p = other->transform()->parent()) p->gameObject()->SetActive(false);
  } else if (tag == "Chunk2") {
    if (!own) return;
    if (Transform* p = other->transform()->parent()) Engine::current().Destroy(p->gameObject());
  } else if (tag == "Barrel") {
    Play(barrelExplosion);
    setHealth(health - 1);
  } else if (tag == "Battery") {
    if (!own) return;
    Play(fuelCollect);
    // Checked before the energy is added, as it asks whether the car was low when it reached the
    // battery.
    if (totalEnergy < lowestFuelValue) Play(carStart);
    ShowEffect(feulCollecting, true);
    totalEnergy += 33;
    hideAndReplace();
  } else if (tag == "Boost") {
    if (!own) return;
    boost += 1;
    if (Boost* gauge = Boost::Instance()) {
      gauge->counter = boost;
      gauge->TurnOnBoostLight();
      gauge->Changer();
    }
    Play(boostCollect);
    RepairCar();
    ShowEffect(PolotoniumEffect, true);
    PlayParticles(PolotoniumEffect.get());
    hideAndReplace();
  } else if (tag == "DeadZone") {
    gameObject()->SendMessage("DisableController", {}, false);
    // Another player's car ends its run on its own client (which reports it to the room);
    // here it must not end this player's run.
    if (gh && own) gh->GameOver(State::GameOver);
  } else if (tag == "MagicBox") {
    coins(5000);
    gameObject()->SendMessage("DisableController", {}, false);
    if (gh && own) gh->GameOver(State::Win);
  } else if (tag == "Slip") {
    if (!own || !carController) return;
    // The car's body and its pickup trigger reach a hole one step apart: one hole, one skid.
    if (carController->distracted && lastHole_.get() == go) return;
    // The same hole is ignored only while its skid lasts; afterwards it can start another.
    lastHole_ = go;
    Transform* first = transform()->childCount() > 0 ? transform()->GetChild(0) : transform();
    // Set before distracting(), whose phases copy the side as they start. An x of exactly 0 counts
    // as "Right".
    carController->directionHole = first->position().x < 0 ? "Left" : "Right";
    carController->distracting();
  } else {
    // Not something handled here, so it is taken off the list again.
    taken_.pop_back();
  }
}

void ZEP_PlayerHandler::OnCollisionEnter(const Collision& c) {
  if (!IsOwnCar()) return;
  auto* gh = ZEP_GameplayHandler::Instance();
  if (!gh || !gh->gameStarted) return;
  // Light touches, under 10 of relative speed, do no damage.
  if (c.relativeVelocity.magnitude() < 10) return;
  // A shorter lock than damageFlag: later than 1 s after a health change a hit plays its sound
  // again, though setHealth() may still drop the loss.
  if (Time::time() - LastDamageTime < 1) return;
  if (!c.gameObject) return;
  int layer = c.gameObject->layer();
  Engine& e = Engine::current();
  if (layer == e.NameToLayer("TrafficCar")) {
    Play(carHit);
    DamageCar();
  } else if (layer == e.NameToLayer("DestroyerObject")) {
    if (auto* cc = QVD_CarControllerV3::Instance())
      if (cc->rigid) {
        Vector3 v = cc->rigid->velocity();
        v.z -= 10;
        cc->rigid->setVelocity(v);
      }
    speed = 0;
    maxSpeed = 0;
    Play(explosionCar);
    // Goes straight to 0 without DamageCar(), so the explosion and burnt look follow here and the
    // run's end is decided below.
    setHealth(0);
    ShowEffect(explosionEffect, true);
    PlayParticles(explosionEffect);
    BurnCar();
    // While the chasing wave moves it catches the wrecked car; otherwise the wreck ends the run.
    WaveExplosion* wave = WaveExplosion::Instance();
    if (wave && wave->isWaveMoving && wave->anim)
      wave->anim->SetInteger("status", WaveExplosion::kCaught);
    else
      StartCoroutine(GameoverDelay(0));
  }
}
