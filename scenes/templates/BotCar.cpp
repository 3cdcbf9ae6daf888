#include "scenes/templates/BotCar.h"

#include <string>

#include "online/bot/PLUXSmartAICar.h"
#include "platform/scene/ParticleSystem.h"
#include "scenes/SceneLayers.h"
#include "scenes/templates/AiCarBody.h"

using namespace eng;

namespace scenes {

namespace {

// ---- the bot car's values -------------------------------------------------------------------

// The same body and wheels as the player's car (BuildAiCarBody), so both meet the road alike.
// Tuned to race the player: past 100 km/h in about 5 s and 168 km/h at the top (the package's
// unit is m/s x 3), which the player's rising top speed passes in the middle levels.
constexpr float kEngineTorque = 9000, kBrakeTorque = 2500;
constexpr float kMaximumSpeed = 140;
const Color kPaint(0.1f, 0.35f, 0.85f, 1);

Ref<GameObject> Smoke(GameObject& parent, const std::string& name) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent.transform(), false);
  go->transform()->setLocalPosition({0, 0.8f, 1.8f});
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main().playOnAwake = false;
  go->SetActive(false);
  return go;
}

void BuildBotCar(GameObject& car, int wheelLayer) {
  auto* ai = BuildAiCar<PLUXSmartAICar>(car, wheelLayer, kPaint);
  ai->engineTorque = kEngineTorque;
  ai->brakeTorque = kBrakeTorque;
  ai->maximumSpeed = kMaximumSpeed;
  ai->damageSmoke1 = Smoke(car, "DamageSmoke1");
  ai->damageSmoke2 = Smoke(car, "DamageSmoke2");
}

}  // namespace

void RegisterBotCarTemplate(Engine& engine) {
  const int wheelLayer = EnsureLayer(engine, "Wheel");
  engine.RegisterPrefab(kBotCarTemplate, [wheelLayer](GameObject& car) { BuildBotCar(car, wheelLayer); });
}

}  // namespace scenes
