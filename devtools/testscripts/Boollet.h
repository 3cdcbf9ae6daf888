#pragma once
// A bullet: flies along its forward axis and is gone after three seconds or when it leaves
// one of the highway's traffic cars.
#include "platform/engine/EngineAll.h"

class Boollet : public eng::MonoBehaviour {
 public:
  float speed = 10;

  void Start() override;
  void Update() override;
  void OnCollisionExit(const eng::Collision& c) override;

 private:
  eng::Coroutine DestroyLater();
};
