#pragma once
// On a pooled pickup: a sweeper (a trigger tagged "DestroyCoin") passing a pickup the car
// missed moves it ahead again through the pickup pool.
#include "platform/engine/EngineAll.h"

class DestroyCoin : public eng::MonoBehaviour {
 public:
  void OnTriggerEnter(eng::Collider* other) override;
};
