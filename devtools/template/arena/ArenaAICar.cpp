#include "devtools/template/arena/ArenaAICar.h"

#include "platform/vehicle/AICarController.h"
#include "scenes/SceneLayers.h"
#include "scenes/templates/AiCarBody.h"

using namespace eng;

namespace devtools {

namespace {

// The player car's body and wheels (scenes::BuildAiCarBody), so the cars push each other alike.
// An arena is small: a modest top speed (the package's unit, m/s x 3: 43 km/h) keeps
// the cars on their round until somebody pushes them off.
constexpr float kEngineTorque = 4000, kBrakeTorque = 2500;
constexpr float kMaximumSpeed = 36;
constexpr float kPassRadius = 14;
constexpr float kSteerAngle = 30;  // held at speed too: the round is tight
const Color kPaints[3] = {{0.2f, 0.7f, 0.3f, 1}, {0.95f, 0.7f, 0.1f, 1}, {0.55f, 0.2f, 0.8f, 1}};

void BuildArenaCar(GameObject& car, int wheelLayer, const Color& paint) {
  auto* ai = scenes::BuildAiCar<AICarController>(car, wheelLayer, paint);
  ai->engineTorque = kEngineTorque;
  ai->brakeTorque = kBrakeTorque;
  ai->maximumSpeed = kMaximumSpeed;
  ai->nextWaypointPassRadius = kPassRadius;
  ai->steerAngle = kSteerAngle;
  ai->highSpeedSteerAngle = kSteerAngle;
}

}  // namespace

std::vector<std::string> RegisterArenaAICars(Engine& engine) {
  const int wheelLayer = scenes::EnsureLayer(engine, "Wheel");
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    names.push_back("Arena_AI_Car" + std::to_string(i + 1));
    const Color paint = kPaints[i];
    engine.RegisterPrefab(names.back(), [wheelLayer, paint](GameObject& car) { BuildArenaCar(car, wheelLayer, paint); });
  }
  return names;
}

}  // namespace devtools
