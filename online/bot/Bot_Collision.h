#pragma once
// The kinematic bot's damage: each hit by traffic takes one health and shows smoke, light at
// 4 and heavy at 2. Nothing ends at 0.
#include "platform/engine/EngineAll.h"

class Bot_Collision : public eng::MonoBehaviour {
 public:
  int Health = 6;
  eng::Ref<eng::GameObject> damageSmoke1, damageSmoke2;
  eng::Ref<eng::GameObject> result;  // not used

  void OnCollisionEnter(const eng::Collision& c) override;
  void DamageCar();
  void ExplosionCar() {}
};
