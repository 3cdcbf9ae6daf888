#pragma once
// A traffic car: drives itself straight along its lane at a randomly varying speed, slows for
// what is in the box ahead of it, stops with hazard lights after a crash, and turns its wheels
// and lights. The pool re-aligns it ("OnReAligned") each time it puts the car back ahead.
#include <memory>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "run/SeededRandom.h"

namespace eng {
class AudioClip;
class AudioSource;
class BoxCollider;
class Light;
class Rigidbody;
}  // namespace eng

class ZEP_TrafficCarController : public eng::MonoBehaviour {
 public:
  enum class SignalsOn { Off = 0, Right = 1, Left = 2, All = 3 };

  SeededRandom rand{0};  // reseeded from the run's source when the car is made
  eng::Ref<eng::Rigidbody> rigid;
  bool immobilized = false;
  eng::Ref<eng::BoxCollider> bodyCollider;     // template value, else the first box below the car
  eng::Ref<eng::BoxCollider> triggerCollider;  // template value, else the built look-ahead box
  int currentLine = 0;
  float maximumSpeed = 0;
  eng::Vector2 speedRange{10, 30};  // template value; only y enters the top speed
  float desiredSpeed = 0;
  float distance = 50;  // metres to what is in the box ahead; 50 when nothing was measured
  eng::Quaternion steeringAngle = eng::Quaternion::identity();
  std::vector<eng::Ref<eng::Transform>> wheelModels;
  float wheelRotation = 0;
  std::vector<eng::Ref<eng::Light>> headLights, brakeLights, signalLights;
  bool headlightsOn = false;
  bool brakingOn = false;
  SignalsOn signalsOn = SignalsOn::Off;
  float signalTimer = 0;
  float spawnProtection = 0;  // seconds since the last re-alignment; crashes count from 0.5
  std::shared_ptr<eng::AudioClip> engineSound;
  eng::Ref<eng::AudioSource> engineSoundSource;

  void OnReAligned();
  void SpeedUp() { distance = 50; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnTriggerStay(eng::Collider* other) override;
  void OnTriggerExit(eng::Collider* other) override;
  void OnCollisionEnter(const eng::Collision& c) override;

 private:
  void Lights(float dt);
  void Wheels(float dt);
  int trafficLayer_ = -1, roadObjectLayer_ = -1;
};
