#include "scenes/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <iterator>

#include "platform/engine/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/input/UICamera.h"
#include "platform/vehicle/CarSettings.h"
#include "run/car/QVD_MobileButtons.h"
#include "run/car/QVD_UIController.h"
#include "run/wave/WaveExplosion.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

namespace scenes {

namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();
// Where the car rides: the middle of one of the four lanes, as a player keeps to them; the
// strips at the road's edges (x beyond 7) only as a way round traffic that fills every lane.
constexpr float kPlaces[] = {-7.4f, -5.25f, -1.75f, 1.75f, 5.25f, 7.4f};
constexpr float kLaneEdge = 7.0f;
constexpr float kEdgeCost = 3.0f;  // of the score's 10 for a clear road
constexpr float kHalfWidth = 1.0f;  // the car's half width plus a little room
constexpr float kCarFront = 2.25f, kCarRear = 2.25f;
constexpr float kEyeAboveCar = 0.1f;  // the scan's height over the car's origin: its bumper line
constexpr float kRoadHalf = 7.5f, kRayStep = 0.75f;
constexpr float kBehind = 8;   // the scan starts this far behind the car
constexpr float kHorizon = 5;  // seconds ahead that matter for hazards
// Crossing: the car moves sideways at about this speed after a short reaction.
constexpr float kSideSpeed = 4.5f, kReaction = 0.3f, kMargin = 0.25f, kBehindMargin = 1.5f;
constexpr float kLaneStep = 3.5f;
constexpr int kDecideEvery = 3;  // frames between two looks down the lanes
// Seconds before something in the way when the car brakes (later with the wave behind).
constexpr float kBrakeCalm = 1.5f, kBrakeWave = 0.7f;
// Fingers the driver uses (one per button, so letting go of one never lifts another).
constexpr int kFingerLeft = 11, kFingerRight = 12, kFingerBrake = 13, kFingerGas = 14;

bool IsCoins(const std::string& tag) {
  return tag == "HundredCoins" || tag == "TwentyFiveCoins" || tag == "FiftyCoins" || tag == "FiveHundredCoins";
}

}  // namespace

std::optional<Autopilot::Goal> Autopilot::ParseGoal(std::string_view name) {
  if (name == "survive") return Goal::Survive;
  if (name == "battery") return Goal::OutOfBattery;
  if (name == "wreck") return Goal::Wreck;
  if (name == "wave") return Goal::Wave;
  if (name == "win") return Goal::Win;
  return std::nullopt;
}

const char* Autopilot::GoalName(Goal goal) {
  switch (goal) {
    case Goal::Survive: return "survive";
    case Goal::OutOfBattery: return "battery";
    case Goal::Wreck: return "wreck";
    case Goal::Wave: return "wave";
    case Goal::Win: return "win";
  }
  return "";
}

Autopilot::~Autopilot() { Detach(); }

void Autopilot::Attach(Engine& engine) {
  Detach();
  engine_ = &engine;
  pump_ = engine.AddPump([this] { Step(); });
}

void Autopilot::Detach() {
  if (engine_ && pump_) engine_->RemovePump(pump_);
  if (engine_) ReleaseAll();
  engine_ = nullptr;
  pump_ = 0;
}

void Autopilot::ReleaseAll() {
  if (left_) Input::ReleaseTouch(kFingerLeft);
  if (right_) Input::ReleaseTouch(kFingerRight);
  if (brake_) Input::ReleaseTouch(kFingerBrake);
  if (gas_) Input::ReleaseTouch(kFingerGas);
  if (tilting_) Input::SetAcceleration({0, -1, 0});
  left_ = right_ = brake_ = gas_ = tilting_ = false;
}

void Autopilot::Press(QVD_UIController* button, int finger, bool& held, bool on) {
  if (held && on && button && !button->pressing && frame_ - pressFrame_[finger % 4] > 3) {
    // The finger landed beside the button (it moved under it): lift it and touch again.
    Input::ReleaseTouch(finger);
    held = false;
    return;
  }
  if (on == held) return;
  if (!on) {
    Input::ReleaseTouch(finger);
    held = false;
    return;
  }
  if (!button || !button->gameObject()->activeInHierarchy()) return;
  UICamera* cam = UICamera::FindCameraForLayer(button->gameObject()->layer());
  if (!cam) return;
  const Vector3 at = cam->WorldToScreenPoint(button->transform()->position());
  Input::PressTouch(finger, {at.x, at.y});
  held = true;
  pressFrame_[finger % 4] = frame_;
}

const std::vector<Autopilot::Seen>& Autopilot::Scan(const Vector3& car, float range) {
  std::vector<Seen>& seen = seen_;
  std::vector<const Collider*>& met = met_;
  seen.clear();
  met.clear();
  Engine& e = Engine::current();
  const int traffic = e.NameToLayer("TrafficCar"), destroyer = e.NameToLayer("DestroyerObject");
  ZEP_PlayerHandler* own = ZEP_PlayerHandler::Instance();
  // Rays across the whole road from behind the car, so what is beside it counts too.
  for (float x = -kRoadHalf; x <= kRoadHalf + 0.01f; x += kRayStep) {
    Physics::RaycastAll(hits_, {x, car.y + kEyeAboveCar, car.z - kBehind}, Vector3::forward(), range + kBehind,
                        Physics::AllLayers, QueryTriggerInteraction::Collide);
    for (const RaycastHit& hit : hits_) {
      const Collider* c = hit.collider;
      if (!c || std::find(met.begin(), met.end(), c) != met.end()) continue;
      met.push_back(c);
      GameObject* go = c->gameObject();
      if (own && go->transform()->IsChildOf(own->transform())) continue;
      Kind kind;
      const std::string& tag = go->tag();
      if (!c->isTrigger()) {
        if (traffic >= 0 && go->layer() == traffic) kind = Kind::Traffic;
        else if (destroyer >= 0 && go->layer() == destroyer) kind = Kind::Destroyer;
        else continue;
      } else if (tag == "Slip" || tag == "DeadZone") {
        kind = Kind::Hole;
      } else if (tag == "Battery") {
        kind = Kind::Battery;
      } else if (tag == "Boost") {
        kind = Kind::Boost;
      } else if (IsCoins(tag)) {
        kind = Kind::Coins;
      } else if (tag == "MagicBox") {
        kind = Kind::Magic;
      } else {
        continue;
      }
      const Bounds b = c->bounds();
      const float vz = hit.rigidbody ? hit.rigidbody->velocity().z : 0.0f;
      seen.push_back({b.min().x, b.max().x, b.min().z, b.max().z, std::isfinite(vz) ? vz : 0.0f, kind});
    }
  }
  return seen;
}

// Seconds until the car reaches an object `gap` metres ahead that moves at `vz`; 0 beside it.
float Autopilot::TimeTo(float gap, float vz) const {
  if (gap <= 0) return 0;
  const float closing = carVz_ - vz;
  return closing > 0.1f ? gap / closing : kNone;
}

Autopilot::Lane Autopilot::Look(const std::vector<Seen>& seen, float x, const Vector3& car) const {
  Lane lane{kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
  const float front = car.z + kCarFront, rear = car.z - kCarRear;
  const bool ownPlace = std::fabs(x - car.x) < 0.5f;
  for (const Seen& o : seen) {
    if (o.xmax < x - kHalfWidth || o.xmin > x + kHalfWidth) continue;
    if (o.zmax < rear) continue;                  // behind
    if (ownPlace && o.zmax < front) continue;     // passed, or the car itself is there
    const float gap = std::max(0.0f, o.zmin - front);
    // Hazards count in seconds to reach them, pickups in metres.
    const bool moving = o.kind == Kind::Traffic || o.kind == Kind::Destroyer || o.kind == Kind::Hole;
    const float d = moving ? TimeTo(gap, o.vz) : gap;
    float* slot = nullptr;
    switch (o.kind) {
      case Kind::Traffic: slot = &lane.traffic; break;
      case Kind::Destroyer: slot = &lane.destroyer; break;
      case Kind::Hole: slot = &lane.hole; break;
      case Kind::Battery: slot = &lane.battery; break;
      case Kind::Boost: slot = &lane.boost; break;
      case Kind::Coins: slot = &lane.coins; break;
      case Kind::Magic: slot = &lane.magic; break;
    }
    *slot = std::min(*slot, d);
  }
  lane.hazard = std::min({lane.traffic, lane.destroyer, lane.hole});
  // Only a run that is meant to win drives into the magic box.
  if (goal_ != Goal::Win) lane.hazard = std::min(lane.hazard, TimeTo(lane.magic, 0));
  return lane;
}

float Autopilot::InTheWay(const std::vector<Seen>& seen, float from, float to, const Vector3& car, bool magic) const {
  // When the car would be in each object's band on its way across, and when it reaches and
  // passes the object along the road: the move is blocked by an object whose two spans meet.
  const float dir = to > from ? 1.0f : -1.0f;
  const float front = car.z + kCarFront, rear = car.z - kCarRear;
  float threat = kNone;
  for (const Seen& o : seen) {
    const bool hazard = o.kind == Kind::Traffic || o.kind == Kind::Destroyer || o.kind == Kind::Hole;
    if (!(hazard || (magic && o.kind == Kind::Magic))) continue;
    if (o.xmax >= from - kHalfWidth && o.xmin <= from + kHalfWidth) continue;  // in the own band: Look's
    if (o.xmax < std::min(from, to) - kHalfWidth || o.xmin > std::max(from, to) + kHalfWidth) continue;
    const float enter = dir > 0 ? o.xmin - (from + kHalfWidth) : (from - kHalfWidth) - o.xmax;
    const bool stays = o.xmax >= to - kHalfWidth && o.xmin <= to + kHalfWidth;
    const float leave = dir > 0 ? o.xmax - (from - kHalfWidth) : (from + kHalfWidth) - o.xmin;
    const float tIn = kReaction + std::max(0.0f, enter) / kSideSpeed;
    const float tOut = stays ? kNone : kReaction + std::max(0.0f, leave) / kSideSpeed;
    // Along the road.
    const float closing = carVz_ - o.vz;
    float tReach, tPass;
    if (o.zmax < rear - kBehindMargin) continue;  // well behind
    if (o.zmin <= front) {
      tReach = 0;  // beside
      tPass = closing > 0.1f ? (o.zmax - rear + kBehindMargin) / closing : kNone;
    } else if (closing > 0.1f) {
      tReach = (o.zmin - front) / closing;
      tPass = (o.zmax - rear + kBehindMargin) / closing;
    } else {
      continue;  // ahead and not coming nearer
    }
    if (tReach < tOut + kMargin && tPass > tIn - kMargin) threat = std::min(threat, tReach);
  }
  return threat;
}

float Autopilot::Score(const Lane& lane, float x, float carX, float range, float energy) const {
  auto clearIn = [](float t) { return std::min(t, kHorizon) / kHorizon; };  // 1: nothing to reach soon
  auto clear = [range](float d) { return std::min(d, range) / range; };     // 1: nothing ahead
  auto near = [range](float d) { return d < range ? 1 - d / range : 0.0f; };  // 1: right ahead
  auto soon = [](float t) { return t < kHorizon ? 1 - t / kHorizon : 0.0f; };
  float s = 0;
  switch (goal_) {
    case Goal::Wreck:
      // Straight into an obstacle or a hole; traffic only costs health slowly.
      s += 12 * soon(std::min(lane.destroyer, lane.hole)) + 2 * soon(lane.traffic);
      s -= 12 * soon(TimeTo(lane.magic, 0));
      break;
    case Goal::Survive:
      s += 10 * clearIn(lane.hazard);
      s += (energy < 95 ? 4.0f : 1.0f) * near(lane.battery) + near(lane.boost) + 0.5f * near(lane.coins);
      break;
    case Goal::OutOfBattery:
      s += 10 * clearIn(lane.hazard) + 3 * clear(lane.battery);
      break;
    case Goal::Wave:
      s += 10 * clearIn(lane.hazard);
      break;
    case Goal::Win:
      s += 10 * clearIn(lane.hazard) + 30 * near(lane.magic) + (energy < 60 ? 4.0f : 1.0f) * near(lane.battery);
      break;
  }
  if (std::fabs(x) > kLaneEdge) s -= kEdgeCost;
  // Stay put unless another place is clearly better.
  s -= 0.6f * std::fabs(x - carX) / kLaneStep;
  if (haveTarget_) s -= 0.4f * std::fabs(x - targetX_) / kLaneStep;
  return s;
}

float Autopilot::WayOut(const std::vector<Seen>& seen, float x, float hazard, const Vector3& car, bool magic) const {
  float best = 0;
  for (float to : kPlaces) {
    if (std::fabs(to - x) < 0.5f || std::fabs(to - x) > kLaneStep + 0.5f || std::fabs(to) > kLaneEdge) continue;  // one lane over
    const float cross = kReaction + std::fabs(to - x) / kSideSpeed;
    const float leave = hazard - cross - kMargin;
    if (leave < 2 * kReaction) continue;  // no later than now: that is moving to `to` at once
    // The road as it will be when the car sets off from lane x: everything keeps its speed.
    std::vector<Seen>& later = later_;
    later.assign(seen.begin(), seen.end());
    for (Seen& o : later) {
      const float dz = (o.vz - carVz_) * leave;
      o.zmin += dz;
      o.zmax += dz;
    }
    const Vector3 at{x, car.y, car.z};
    const float there = std::min(Look(later, to, at).hazard, InTheWay(later, x, to, at, magic));
    best = std::max(best, std::isfinite(there) ? leave + there : kNone);
  }
  return best;
}

void Autopilot::Decide(ZEP_PlayerHandler& car) {
  const Vector3 pos = car.transform()->position();
  const float mps = std::max(0.0f, car.speed) / 3.6f;
  carVz_ = car.rigid ? car.rigid->velocity().z : mps;
  const float range = std::clamp(mps * 3.0f, 60.0f, 250.0f);
  const std::vector<Seen>& seen = Scan(pos, range);
  float best = -std::numeric_limits<float>::infinity();
  float bestX = haveTarget_ ? targetX_ : 0;
  float bestHazard = kNone;
  const bool magic = goal_ != Goal::Win;
  for (float x : kPlaces) {
    Lane lane = Look(seen, x, pos);
    lane.hazard = std::min(lane.hazard, InTheWay(seen, pos.x, x, pos, magic));
    // A lane blocked further on is only as bad as the way out of it: as a player weaves, the
    // car may leave it for a neighbour before it meets what blocks it.
    if (goal_ != Goal::Wreck && lane.hazard < kHorizon) lane.hazard = std::max(lane.hazard, WayOut(seen, x, lane.hazard, pos, magic));
    const float s = Score(lane, x, pos.x, range, ZEP_PlayerHandler::totalEnergy);
    if (s > best) {
      best = s;
      bestX = x;
      bestHazard = lane.hazard;
    }
  }
  targetX_ = bestX;
  haveTarget_ = true;
  // The nearest thing in the way where the car is now or where it goes.
  imminent_ = goal_ == Goal::Wreck ? kNone : std::min(Look(seen, pos.x, pos).hazard, bestHazard);
}

void Autopilot::Step() {
  ++frame_;
  ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
  ZEP_PlayerHandler* car = run ? run->playerHandler.get() : nullptr;
  if (!run || !car || run->runEnded() || !run->gameStarted) {
    ReleaseAll();
    return;
  }
  if (!buttons_) buttons_ = FindObjectOfType<QVD_MobileButtons>();
  if (!buttons_) return;

  if (frame_ % kDecideEvery == 1 || !haveTarget_) Decide(*car);


  // Steering: aim where the car will be in a moment, with a dead band against weaving.
  const Vector3 pos = car->transform()->position();
  const float vx = car->rigid ? car->rigid->velocity().x : 0;
  const float err = targetX_ - (pos.x + vx * 0.45f);
  const bool goRight = err > 0.2f, goLeft = err < -0.2f;
  const bool buttonsShown = buttons_->leftButton && buttons_->leftButton->gameObject()->activeInHierarchy();
  if (buttonsShown) {
    Press(buttons_->leftButton.get(), kFingerLeft, left_, goLeft);
    Press(buttons_->rightButton.get(), kFingerRight, right_, goRight);
  } else {
    // The tilt scheme: lean the phone instead.
    Input::SetAcceleration({std::clamp(err * 0.2f, -0.5f, 0.5f), -1, 0});
    tilting_ = true;
  }

  // The manual scheme leaves the gas to the player (the automatic ones hold it).
  const CarSettings& scheme = CarSettings::Instance();
  const bool manual = !scheme.useAccelerometerForSteering && !scheme.useSteeringWheelForSteering;
  Press(buttons_->gasButton.get(), kFingerGas, gas_, manual);

  const WaveExplosion* wave = WaveExplosion::Instance();
  const bool waveMoving = wave && wave->isWaveMoving;
  bool brake = false;
  if (goal_ == Goal::Wave) {
    brake = waveMoving;  // let the wave catch up
  } else {
    // Nowhere to dodge to: slow down rather than run into it (with the wave behind, only
    // at the last moment).
    brake = imminent_ < (waveMoving ? kBrakeWave : kBrakeCalm);
  }
  Press(buttons_->brakeButton.get(), kFingerBrake, brake_, brake);
}

}  // namespace scenes
