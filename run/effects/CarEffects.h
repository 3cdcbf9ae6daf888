#pragma once
// Small components that make the cars look alive: fake ground shadows, the colours of the
// room's cars, the side spray when passing traffic, the lane limiter, the bot race's strip of
// networking parts, the projector, the flickering light and the standings strip's tail; and a
// few scripts the car templates carry with little or no effect on the run.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"

// The height a shadow sits at under a car: on the road, or out of sight while the car flies.
float CarShadowHeight(float carHeight);

class CarShadow : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Transform> carTransform;

  CarShadow();
  void Start() override;
  void Update() override;
  // Binds to the solo car, or online to the bot car ("BotShadow" only; others remove themselves).
  void AddCar();
};

class Change_Mat_Car : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> carShadow1, carShadow2, carShadow3, carShadow4;
  std::shared_ptr<eng::Material> car1, car2, car3, car4;
  eng::Ref<eng::GameObject> ins;  // carried
  eng::Ref<eng::GameObject> car;  // the body whose material changes
  eng::Ref<eng::GameObject> shadow;

  // Colours this car for player number 1..4; other numbers change nothing.
  void Changematerial(int whitch);
  void changeCarMaterial(const std::shared_ptr<eng::Material>& material);
  void Update() override;
};

class CarSideParticleEffect : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> sideParticle;

  void OnTriggerEnter(eng::Collider* other) override;
  void OnTriggerExit(eng::Collider* other) override;
};

class Limit : public eng::MonoBehaviour {
 public:
  static constexpr float edge = 7.5f, back = 7.35f;
  eng::Ref<eng::Rigidbody> rigid;

  void Start() override;
  void FixedUpdate() override;
};

class RemoveComponents : public eng::MonoBehaviour {
 public:
  // Type names of the networking parts taken off for the bot race.
  static constexpr const char* networkParts[] = {"NetworkChar", "NetworkRigidbodyView", "NetworkView"};
  void RemoveIt();
};

class ZEP_ProjectorRotation : public eng::MonoBehaviour {
 public:
  void Update() override;
};

class RedLightFlicker : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Light> m_PointLight;
  void ChangeIntensity();
};

class tale : public eng::MonoBehaviour {
 public:
  std::string type;
  void FixedUpdate() override;
};

// A standalone damage script: smoke that thickens as the health drops (nothing in the run
// calls it).
class Damage : public eng::MonoBehaviour {
 public:
  int Health = 6;
  eng::Ref<eng::GameObject> damageSmoke1, damageSmoke2;
  eng::Ref<eng::GameObject> repairCar;  // carried

  // One hit: light smoke at 4 or below, heavy smoke at 2 or below, none once wrecked.
  void DamageCar();
};

// Carried with no effect: draws a chance per child when shown and uses none.
class ChARandomGrapgicAsset : public eng::MonoBehaviour {
 public:
  int Coverage = 50;  // percent
  std::vector<eng::Ref<eng::GameObject>> childs;

  // True when a random integer 0..99 is below Coverage.
  bool randomBool() const;
  void OnEnable() override;
};

// Carried with no effect: it changes nothing in the run.
class Oil : public eng::MonoBehaviour {
 public:
  std::vector<eng::Ref<eng::WheelCollider>> wheelColliders;
  float targetSlip = 0.25f;
  std::vector<float> defaultSlips;
  std::vector<eng::WheelFrictionCurve> frictionCurves;
  eng::Ref<eng::GameObject> skidmarks;
};

// Carried with no effect: it has no behaviour of its own.
class slipCar : public eng::MonoBehaviour {
 public:
  eng::GameObject* Car() const { return car_.get(); }
  void setCar(eng::GameObject* car) { car_ = car; }

 private:
  eng::Ref<eng::GameObject> car_;
};
