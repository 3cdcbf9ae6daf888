/*
 * While the wave moves, Update picks a controller by race type; the controller finds the target
 * car, turns its speed into a band and hands that to Apply. Apply drives the animators and, on the
 * first catch, sets lost and starts the delayed end of the run. TurnOffWave clears isWaveMoving,
 * which stops this work from the next frame on. The animator holds the distance state, so a result
 * of -1 leaves the previous one standing.
 */
#include "run/wave/WaveExplosion.h"

#include <string>

#include "online/ArrangePlayers.h"
#include "online/room/ServerHandler.h"
#include "platform/scene/Animator.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

namespace {

ServerHandler* Room() { return ServerHandler::instance.get(); }

bool InState(const Ref<Animator>& a, const char* state) {
  return a && a->runtimeAnimatorController() && a->GetCurrentAnimatorStateInfo(0).IsName(state);
}

ZEP_PlayerHandler* HandlerOf(GameObject* car) { return car ? car->GetComponent<ZEP_PlayerHandler>() : nullptr; }

}  // namespace

void WaveExplosion::Awake() { instance = this; }

void WaveExplosion::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

int WaveExplosion::status() const { return anim ? anim->GetInteger("status") : 0; }

void WaveExplosion::SetStatus(int s) {
  if (anim) anim->SetInteger("status", s);
}

int WaveExplosion::BandStatus(float v, float maxSpeed, float diff) const {
  // With a top speed of 200, a margin of 10 and offsets of 20, 50, 80 and 120, the limits are 170,
  // 140, 110 and 70: 150 gives chasing, 90 near, 60 caught and 180 far. A speed of 125 lies
  // between two bands, and one exactly on a limit matches none; both give -1.
  const float high = maxSpeed - highSpeed - diff;
  const float normal = maxSpeed - normalSpeed - diff;
  const float low = maxSpeed - lowSpeed - diff;
  const float lowest = maxSpeed - lowestSpeed - diff;
  if (normal < v && v < high) return kChasing;
  if (lowest < v && v < low) return kNear;
  if (v < lowest) return kCaught;
  if (v > high) return kFar;
  return -1;
}

int WaveExplosion::BoostBandStatus(float v) {
  if (v > 500) return kFar;
  if (300 < v && v < 500) return kChasing;
  if (5 < v && v < 300) return kNear;
  if (v < 5) return kCaught;
  return -1;
}

void WaveExplosion::Update() {
  if (!isWaveMoving) return;
  ServerHandler* room = Room();
  if (!room || !room->multiplayer) {
    SoloController();
  } else if (!room->botMode) {
    if (room->players.size() < 2) return;
    ArrangePlayers* standings = ArrangePlayers::instance.get();
    if (!standings) return;
    // Each client compares the last player's id with its own, so the wave goes on only where the
    // local player is last.
    if (standings->lastPlayerID() == ZEP_GameplayHandler::LocalPlayerId())
      OnlineController();
    else
      StartCoroutine(TurnOffWave());
  } else {
    ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
    if (!run) return;
    if (!run->botIsSecond())
      BotController();
    else
      StartCoroutine(TurnOffWave());
  }
}

void WaveExplosion::SoloController() {
  if (!ZEP_GameplayHandler::Instance()) return;
  ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance();
  if (!car) return;
  // During a boost the fixed bands replace those built from top speed, so speedDiff has no effect
  // meanwhile.
  if (car->boostStatus == ZEP_PlayerHandler::BoostStatus::boost)
    Apply(BoostBandStatus(car->speed), false);
  else
    Apply(BandStatus(car->speed, car->maxSpeed, speedDiff), false);
}

void WaveExplosion::OnlineController() {
  if (!ZEP_GameplayHandler::Instance()) return;
  auto it = Room()->playersArray.find(std::to_string(ZEP_GameplayHandler::LocalPlayerId()));
  if (it == Room()->playersArray.end()) return;
  ZEP_PlayerHandler* car = HandlerOf(it->second.get());
  if (!car) return;
  Apply(BandStatus(car->speed, car->maxSpeed, speedDiff), false);
}

void WaveExplosion::BotController() {
  ZEP_PlayerHandler* car = HandlerOf(GameObject::Find(Room()->carName));
  if (!car) return;
  Apply(BandStatus(car->speed, car->maxSpeed, speedDiff), true);
}

void WaveExplosion::Apply(int result, bool bot) {
  switch (result) {
    case kChasing:
    case kFar:
      SetStatus(result);
      // The state test lets the alert go back once instead of restarting on every frame in this
      // band.
      if (InState(redAlert, "RedAlertForward")) redAlert->Play("RedAlertBack");
      break;
    case kNear:
      SetStatus(kNear);
      if (redAlert) redAlert->Play("RedAlertForward");
      break;
    case kCaught:
      SetStatus(kCaught);
      // The speed test goes on after a catch; this latch prevents a second end sequence, and
      // speeding up again does not cancel the first.
      if (!lost) {
        lost = true;
        StartCoroutine(Gameoverdelay(0.5f));
      }
      if (bot) StartCoroutine(looseByWave());
      break;
    default:
      break;
  }
}

Coroutine WaveExplosion::TurnOffWave() {
  if (InState(redAlert, "RedAlertForward")) redAlert->Play("RedAlertBack");
  isWaveMoving = false;
  SetStatus(kOff);
  co_await NextFrame{};
}

Coroutine WaveExplosion::Gameoverdelay(float time) {
  // With the 0.5 passed by Apply, the three waits put the blast 0.7 s after the catch.
  co_await WaitForSeconds{time};
  co_await WaitForSeconds{0.1f};
  co_await WaitForSeconds{0.1f};
  if (endWavePrefab) endWavePrefab->SetActive(true);
  const bool botRace = Room() && Room()->botMode;
  // A bot race gets its result through looseByWave instead.
  if (!botRace)
    if (ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance())
      run->StartNamedCoroutine("DelayedGameOver", run->DelayedGameOver(ZEP_GameplayHandler::GameOverState::Explosion));
  for (auto& g : gauges)
    if (g) g->SetActive(false);
  co_await WaitForSeconds{2};
}

Coroutine WaveExplosion::looseByWave() {
  co_await WaitForSeconds{1.5f};
  ServerHandler* room = Room();
  if (!room) co_return;
  room->fromBot = true;
  room->botLost = false;
  room->kindLoose = 3;
  if (ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance()) run->resultForBot();
}
