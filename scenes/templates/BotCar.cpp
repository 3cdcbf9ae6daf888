#include "scenes/templates/BotCar.h"

#include <string>

#include "online/bot/PLUXSmartAICar.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Renderer.h"
#include "scenes/SceneLayers.h"
#include "scenes/SoundBank.h"
#include "scenes/templates/Meshes.h"

using namespace eng;

namespace scenes {

namespace {

// ---- the bot car's values -------------------------------------------------------------------

// The same body and wheels as the player's car, so both meet the road alike.
constexpr float kMass = 1350;
const Vector3 kBodySize(1.9f, 1.4f, 4.5f);
const Vector3 kBodyCenter(0, 0.45f, 0);
const Vector3 kCenterOfMass(0, -0.3f, 0);
constexpr float kWheelRadius = 0.35f, kWheelWidth = 0.28f, kSuspension = 0.3f;
constexpr float kWheelX = 0.8f, kWheelY = -0.1f, kWheelZ = 1.4f;
constexpr float kGrip = 0.95f;
// Tuned to race the player: past 100 km/h in about 5 s and 168 km/h at the top (the package's
// unit is m/s x 3), which the player's rising top speed passes in the middle levels.
constexpr float kEngineTorque = 9000, kBrakeTorque = 2500;
constexpr float kMaximumSpeed = 140;
const Color kPaint(0.1f, 0.35f, 0.85f, 1);

GameObject* Child(GameObject& parent, const std::string& name, Vector3 pos = {}) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent.transform(), false);
  go->transform()->setLocalPosition(pos);
  return go;
}

Ref<GameObject> Smoke(GameObject& parent, const std::string& name) {
  GameObject* go = Child(parent, name, {0, 0.8f, 1.8f});
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main().playOnAwake = false;
  go->SetActive(false);
  return go;
}

GameObject* MeshObject(GameObject& parent, const std::string& name, Vector3 pos, const std::shared_ptr<Mesh>& mesh,
                       const std::shared_ptr<Material>& m) {
  GameObject* go = Child(parent, name, pos);
  go->AddComponent<MeshFilter>()->setSharedMesh(mesh);
  go->AddComponent<MeshRenderer>()->setSharedMaterial(m);
  return go;
}

void BuildBotCar(GameObject& car, int wheelLayer) {
  auto* rb = car.AddComponent<Rigidbody>();
  rb->setMass(kMass);
  rb->setInterpolation(RigidbodyInterpolation::Interpolate);
  auto* box = car.AddComponent<BoxCollider>();
  box->setCenter(kBodyCenter);
  box->setSize(kBodySize);
  GameObject* com = Child(car, "COM", kCenterOfMass);

  auto material = Material::Create(Shader::Find("Unlit/Texture"));
  material->setColor(Color::white());
  const char* names[4] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
  const Vector3 at[4] = {{-kWheelX, kWheelY, kWheelZ}, {kWheelX, kWheelY, kWheelZ},
                         {-kWheelX, kWheelY, -kWheelZ}, {kWheelX, kWheelY, -kWheelZ}};
  GameObject* wheels = Child(car, "Wheel Colliders");
  WheelCollider* colliders[4];
  GameObject* meshes[4];
  for (int i = 0; i < 4; ++i) {
    GameObject* wc = Child(*wheels, std::string(names[i]) + "WheelCollider", at[i]);
    if (wheelLayer >= 0) wc->setLayer(wheelLayer);
    auto* w = wc->AddComponent<WheelCollider>();
    w->setRadius(kWheelRadius);
    w->setSuspensionDistance(kSuspension);
    WheelFrictionCurve fwd = w->forwardFriction();
    fwd.extremumValue = kGrip;
    fwd.asymptoteValue = kGrip * 0.75f;
    w->setForwardFriction(fwd);
    colliders[i] = w;
    meshes[i] = MeshObject(car, std::string(names[i]) + "Wheel", at[i], WheelMesh(kWheelRadius, kWheelWidth), material);
  }
  CarShape shape;
  shape.width = kBodySize.x;
  shape.height = kBodySize.y;
  shape.length = kBodySize.z;
  shape.clearance = 0.08f;
  MeshObject(car, "Body", kBodyCenter, CarBodyMesh(shape, kPaint), material);

  auto* ai = car.AddComponent<PLUXSmartAICar>();
  ai->engineClip = SoundClip("carEngine", 2);
  ai->skidClip = SoundClip("carSkid", 2);
  ai->crashClips = {SoundClip("carHit", 1)};
  ai->FrontLeftWheelCollider = colliders[0];
  ai->FrontRightWheelCollider = colliders[1];
  ai->RearLeftWheelCollider = colliders[2];
  ai->RearRightWheelCollider = colliders[3];
  ai->FrontLeftWheelTransform = meshes[0]->transform();
  ai->FrontRightWheelTransform = meshes[1]->transform();
  ai->RearLeftWheelTransform = meshes[2]->transform();
  ai->RearRightWheelTransform = meshes[3]->transform();
  ai->COM = com->transform();
  ai->wheelTypeChoise = CarControllerV3::WheelType::AWD;
  ai->engineTorque = kEngineTorque;
  ai->brakeTorque = kBrakeTorque;
  ai->maximumSpeed = kMaximumSpeed;
  // The rays see everything solid but the wheels.
  ai->obstacleLayers = Physics::DefaultRaycastLayers & ~(wheelLayer >= 0 ? 1 << wheelLayer : 0);
  ai->damageSmoke1 = Smoke(car, "DamageSmoke1");
  ai->damageSmoke2 = Smoke(car, "DamageSmoke2");
}

}  // namespace

void RegisterBotCarTemplate(Engine& engine) {
  const int wheelLayer = EnsureLayer(engine, "Wheel");
  engine.RegisterPrefab(kBotCarTemplate, [wheelLayer](GameObject& car) { BuildBotCar(car, wheelLayer); });
}

}  // namespace scenes
