#pragma once
// The body an AI-driven car shares with the player's car (mass, box, centre of mass, four
// wheel colliders and their meshes, a painted body), so every car meets the road and the
// others alike, and the AI controller bound to it. The caller tunes the controller's torque,
// speed and steering afterwards.
#include "platform/math/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/vehicle/AICarController.h"

namespace scenes {

struct AiCarBody {
  eng::WheelCollider* colliders[4] = {};  // front left, front right, rear left, rear right
  eng::Transform* wheels[4] = {};
  eng::Transform* com = nullptr;
};

// Builds the body on `car`; the wheel colliders go on `wheelLayer` when it is 0 or more.
AiCarBody BuildAiCarBody(eng::GameObject& car, int wheelLayer, const eng::Color& paint);

// Binds a controller to the body: wheels, centre of mass, all-wheel drive, the engine, skid
// and crash clips, and obstacle rays that see everything solid but the wheels.
void BindAiCar(eng::AICarController& ai, const AiCarBody& body, int wheelLayer);

template <class Controller>
Controller* BuildAiCar(eng::GameObject& car, int wheelLayer, const eng::Color& paint) {
  const AiCarBody body = BuildAiCarBody(car, wheelLayer, paint);
  auto* ai = car.AddComponent<Controller>();
  BindAiCar(*ai, body, wheelLayer);
  return ai;
}

}  // namespace scenes
