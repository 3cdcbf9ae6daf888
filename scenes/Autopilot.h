#pragma once
// A headless driver for the gameplay scene: it looks down the lanes ahead of the player's car
// (traffic, obstacles, holes, pickups, the magic box) and drives by touching the on-screen
// buttons as a player would, towards a goal: survive as long as it can, or end the run in one
// chosen way. It runs once a frame from an engine pump (Attach) or from the caller (Step).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/physics/PhysicsTypes.h"

class QVD_MobileButtons;
class QVD_UIController;
class ZEP_PlayerHandler;

namespace scenes {

class Autopilot {
 public:
  enum class Goal { Survive, OutOfBattery, Wreck, Wave, Win };

  // "survive", "battery", "wreck", "wave", "win"; empty for anything else.
  static std::optional<Goal> ParseGoal(std::string_view name);
  static const char* GoalName(Goal goal);

  explicit Autopilot(Goal goal) : goal_(goal) {}
  ~Autopilot();
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  // Drives once a frame from now on (an engine pump); Detach (or destruction) stops and lets
  // go of every button.
  void Attach(eng::Engine& engine);
  void Detach();
  // One frame of driving.
  void Step();

  Goal goal() const { return goal_; }
  float targetX() const { return targetX_; }
  bool pressingLeft() const { return left_; }
  bool pressingRight() const { return right_; }
  bool pressingBrake() const { return brake_; }

 private:
  // What one lane holds ahead of the car: hazards in seconds to reach them, pickups in metres
  // (infinite: nothing seen).
  struct Lane {
    float hazard, traffic, destroyer, hole, battery, boost, coins, magic;
  };
  enum class Kind { Traffic, Destroyer, Hole, Battery, Boost, Coins, Magic };
  struct Seen {
    float xmin, xmax, zmin, zmax;
    float vz;  // its speed along the road, m/s
    Kind kind;
  };
  // What the rays see ahead, in a buffer the pilot keeps (valid until the next scan).
  const std::vector<Seen>& Scan(const eng::Vector3& car, float range);
  float TimeTo(float gap, float vz) const;
  Lane Look(const std::vector<Seen>& seen, float x, const eng::Vector3& car) const;
  // Seconds until the car would meet something on its way from place `from` to `to`.
  float InTheWay(const std::vector<Seen>& seen, float from, float to, const eng::Vector3& car, bool magic) const;
  // Seconds of clear road the car has at best by staying in lane `x` (blocked in `hazard`
  // seconds) and then moving one lane over in time.
  float WayOut(const std::vector<Seen>& seen, float x, float hazard, const eng::Vector3& car, bool magic) const;
  void Decide(ZEP_PlayerHandler& car);
  float Score(const Lane& lane, float x, float carX, float range, float energy) const;
  void Press(QVD_UIController* button, int finger, bool& held, bool on);
  void ReleaseAll();

  Goal goal_;
  eng::Engine* engine_ = nullptr;
  int pump_ = 0;
  eng::Ref<QVD_MobileButtons> buttons_;
  float targetX_ = 0;
  bool haveTarget_ = false;
  bool left_ = false, right_ = false, brake_ = false, gas_ = false;
  bool tilting_ = false;
  bool wantBrake_ = false;
  float carVz_ = 0;
  float imminent_ = 0;  // distance to the nearest hazard in the chosen lane
  long long frame_ = 0;
  long long pressFrame_[4] = {};
  mutable std::vector<Seen> later_;  // WayOut's road as it will be, a buffer kept between looks
  // The scan's buffers, kept so a frame's rays allocate nothing once they have grown.
  std::vector<Seen> seen_;
  std::vector<const eng::Collider*> met_;
  std::vector<eng::RaycastHit> hits_;
};

}  // namespace scenes
