#include "devtools/template/arena/ArenaAICar.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Renderer.h"
#include "platform/vehicle/AICarController.h"
#include "scenes/SceneLayers.h"
#include "scenes/SoundBank.h"
#include "scenes/templates/Meshes.h"

using namespace eng;

namespace devtools {

namespace {

// The player car's body and wheels, so the cars push each other alike.
constexpr float kMass = 1350;
const Vector3 kBodySize(1.9f, 1.4f, 4.5f);
const Vector3 kBodyCenter(0, 0.45f, 0);
const Vector3 kCenterOfMass(0, -0.3f, 0);
constexpr float kWheelRadius = 0.35f, kWheelWidth = 0.28f, kSuspension = 0.3f;
constexpr float kWheelX = 0.8f, kWheelY = -0.1f, kWheelZ = 1.4f;
constexpr float kGrip = 0.95f;
// An arena is small: a modest top speed (the package's unit, m/s x 3: 43 km/h) keeps
// the cars on their round until somebody pushes them off.
constexpr float kEngineTorque = 4000, kBrakeTorque = 2500;
constexpr float kMaximumSpeed = 36;
constexpr float kPassRadius = 14;
constexpr float kSteerAngle = 30;  // held at speed too: the round is tight
const Color kPaints[3] = {{0.2f, 0.7f, 0.3f, 1}, {0.95f, 0.7f, 0.1f, 1}, {0.55f, 0.2f, 0.8f, 1}};

GameObject* Child(GameObject& parent, const std::string& name, Vector3 pos = {}) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent.transform(), false);
  go->transform()->setLocalPosition(pos);
  return go;
}

GameObject* MeshObject(GameObject& parent, const std::string& name, Vector3 pos, const std::shared_ptr<Mesh>& mesh,
                       const std::shared_ptr<Material>& m) {
  GameObject* go = Child(parent, name, pos);
  go->AddComponent<MeshFilter>()->setSharedMesh(mesh);
  go->AddComponent<MeshRenderer>()->setSharedMaterial(m);
  return go;
}

void BuildArenaCar(GameObject& car, int wheelLayer, const Color& paint) {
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
    meshes[i] = MeshObject(car, std::string(names[i]) + "Wheel", at[i], scenes::WheelMesh(kWheelRadius, kWheelWidth),
                           material);
  }
  scenes::CarShape shape;
  shape.width = kBodySize.x;
  shape.height = kBodySize.y;
  shape.length = kBodySize.z;
  shape.clearance = 0.08f;
  MeshObject(car, "Body", kBodyCenter, scenes::CarBodyMesh(shape, paint), material);

  auto* ai = car.AddComponent<AICarController>();
  ai->engineClip = scenes::SoundClip("carEngine", 2);
  ai->skidClip = scenes::SoundClip("carSkid", 2);
  ai->crashClips = {scenes::SoundClip("carHit", 1)};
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
  ai->nextWaypointPassRadius = kPassRadius;
  ai->steerAngle = kSteerAngle;
  ai->highSpeedSteerAngle = kSteerAngle;
  ai->obstacleLayers = Physics::DefaultRaycastLayers & ~(wheelLayer >= 0 ? 1 << wheelLayer : 0);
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
