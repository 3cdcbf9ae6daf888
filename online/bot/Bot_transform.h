#pragma once
// A kinematic bot's body: it moves ahead at a fixed pace, turns towards the `Left` or `Right`
// target rotation until it reaches a steering target's x, then turns back and holds that line;
// while the race runs it stays within the road (local x -6.4 to 6.4).
#include <string>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/physics/Rigidbody.h"
#include "run/SeededRandom.h"

class Bot_transform : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Rigidbody> rigid;
  float distance = 0;  // scene-set
  eng::Quaternion steeringAngle = eng::Quaternion::identity();
  float desiredSpeed = 50;
  std::vector<eng::Ref<eng::Transform>> wheelModels;
  float wheelRotation = 0;
  float endTime = 0;  // game time at which the current turn ends
  float maximumSpeed = 0;
  SeededRandom rand;
  eng::Vector2 speedRange;
  bool immobilized = false;  // not used
  int inter = 0;             // not used
  eng::Ref<eng::GameObject> Left, Stright, Right;  // turn targets (Stright is not used)
  float timeTurning = 0.5f;
  float frame = 0.04f;  // step of the turning routines, seconds
  eng::Quaternion lastRotation = eng::Quaternion::identity();
  float lastPos = 0;  // x of the last reached steering target
  float speed = 0;    // km/h

  static constexpr float kPace = 50;       // m/s along its own forward axis
  static constexpr float kRoadHalf = 6.4f;  // local x it may not pass while the race runs

  int Enter() const { return enter_; }
  void setEnter(int v) { enter_ = v; }

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

  void TurningTo(const eng::Vector3& destination);
  void Turning(const std::string& side, bool toZero, float angle = 0);
  std::string DirectionMove(const eng::Vector3& destination) const;
  void DontLetGoesOut();

  // Routines nothing starts, kept as the bot has them.
  eng::Coroutine takeoff();
  void ajustStrightMove();

 private:
  eng::Coroutine GoTO(std::string side);
  eng::Coroutine GoTOZero(std::string side);
  eng::Coroutine StopCar(std::string side, eng::Vector3 destination);
  void StopTurns();

  eng::CoroutineHandle turn_, arrival_;
  int enter_ = 0;
};
