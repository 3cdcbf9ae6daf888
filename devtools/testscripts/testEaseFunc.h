#pragma once
// An easing test: over one second the player moves between a and b by the derivative of the
// chosen curve (not clamped, so a slope above 1 carries it past b).
#include "devtools/testscripts/EasingFunction.h"
#include "platform/engine/EngineAll.h"

class testEaseFunc : public eng::MonoBehaviour {
 public:
  EasingFunction::Ease ease = EasingFunction::Ease::Linear;
  eng::Ref<eng::Transform> player, a, b;
  EasingFunction::Function derivativeFunc;
  float timer = 0;

  void Start() override { rest(); }
  void rest() {
    derivativeFunc = EasingFunction::GetEasingFunctionDerivative(ease);
    timer = 0;
  }
  void Update() override {
    timer = eng::Mathf::Clamp(timer + eng::Time::deltaTime(), 0.0f, 1.0f);
    if (!derivativeFunc || !player || !a || !b) return;
    const float v = derivativeFunc(0, 1, timer);
    player->setPosition(a->position() * (1 - v) + b->position() * v);
  }
};
