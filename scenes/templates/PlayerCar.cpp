#include "scenes/templates/PlayerCar.h"

#include <string>

#include "online/room/NetworkChar.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/AudioClip.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/Texture.h"
#include "run/car/QVD_CarControllerV3.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "scenes/SoundBank.h"
#include "scenes/templates/CarEffects.h"
#include "scenes/templates/Meshes.h"

using namespace eng;

namespace scenes {

namespace {

// ---- the car's values -----------------------------------------------------------------------

constexpr const char* kSedan = "Sedan";                          // the vehicle list's first car
constexpr const char* kNetworkCar = "Davar_Aro_zuzuvoruvuz";     // the room's car
constexpr float kMass = 1350;
const Vector3 kBodySize(1.9f, 1.4f, 4.5f);
const Vector3 kBodyCenter(0, 0.45f, 0);  // bottom 0.25 m above the road with the origin at y 0.5
const Vector3 kPickupSize(2.1f, 1.6f, 4.7f);
// Low centre of mass: the tyres' side forces hardly roll the car.
const Vector3 kCenterOfMass(0, -0.3f, 0);
constexpr float kWheelRadius = 0.35f, kWheelWidth = 0.28f;
constexpr float kSuspension = 0.3f;
// With the default spring (35000 N/m, rest at half travel) each wheel carries a quarter of
// the car 0.405 m above the road: wheel centres 0.1 m below the origin put the origin at 0.5.
constexpr float kWheelX = 0.8f, kWheelY = -0.1f, kWheelZ = 1.4f;
// The run's torque (13000 N·m) is more than two tyres can put down, so the car drives all four
// wheels; with tyre grip 0.95 it pulls away at about 4 m/s² and brakes at about 8 m/s².
constexpr float kGrip = 0.95f;
constexpr float kEngineTorque = 13000, kBrakeTorque = 2500;
constexpr float kLowestFuel = 20;
constexpr int kTransparentQueue = 3000;
// The solo car's paint; the room's car is light grey under its player's colour.
const Color kPaint(0.82f, 0.1f, 0.08f, 1), kNetworkPaint(0.92f, 0.92f, 0.92f, 1);

struct Sound {
  const char* name;
  float seconds;
  bool loop;
};

GameObject* Child(GameObject& parent, const std::string& name, Vector3 pos = {}) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent.transform(), false);
  go->transform()->setLocalPosition(pos);
  return go;
}

Ref<AudioSource> MakeSound(GameObject& parent, const Sound& s) {
  GameObject* go = Child(parent, s.name);
  auto* a = go->AddComponent<AudioSource>();
  a->setClip(SoundClip(s.name, s.seconds));
  a->loop = s.loop;
  a->playOnAwake = false;
  return a;
}

// An effect object: a particle system, off until the car shows it.
Ref<GameObject> MakeEffect(GameObject& parent, const std::string& name, Vector3 pos = {}) {
  GameObject* go = Child(parent, name, pos);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main().playOnAwake = false;
  ps->main().loop = false;
  go->SetActive(false);
  return go;
}

std::shared_ptr<Material> MakeMaterial(const char* shader, const Color& c) {
  auto m = Material::Create(Shader::Find(shader));
  m->setColor(c);
  return m;
}

GameObject* MeshObject(GameObject& parent, const std::string& name, Vector3 pos, const std::shared_ptr<Mesh>& mesh,
                       const std::shared_ptr<Material>& m) {
  GameObject* go = Child(parent, name, pos);
  go->AddComponent<MeshFilter>()->setSharedMesh(mesh);
  go->AddComponent<MeshRenderer>()->setSharedMaterial(m);
  return go;
}

void BuildCar(GameObject& car, bool networked) {
  car.setTag("Player");
  auto* rb = car.AddComponent<Rigidbody>();
  rb->setMass(kMass);
  rb->setInterpolation(RigidbodyInterpolation::Interpolate);
  auto* box = car.AddComponent<BoxCollider>();
  box->setCenter(kBodyCenter);
  box->setSize(kBodySize);
  GameObject* pickup = Child(car, "PickupTrigger");
  auto* trigger = pickup->AddComponent<BoxCollider>();
  trigger->setCenter(kBodyCenter);
  trigger->setSize(kPickupSize);
  trigger->setIsTrigger(true);
  GameObject* com = Child(car, "COM", kCenterOfMass);

  // Wheels: colliders and the meshes the package hangs on their poses.
  const char* names[4] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
  const Vector3 at[4] = {{-kWheelX, kWheelY, kWheelZ}, {kWheelX, kWheelY, kWheelZ},
                         {-kWheelX, kWheelY, -kWheelZ}, {kWheelX, kWheelY, -kWheelZ}};
  WheelCollider* colliders[4];
  GameObject* meshes[4];
  auto standardWheel = MakeMaterial("Standard", Color::white());
  auto unlitWheel = MakeMaterial("Unlit/Texture", Color::white());
  for (int i = 0; i < 4; ++i) {
    GameObject* wc = Child(car, std::string(names[i]) + "WheelCollider", at[i]);
    auto* w = wc->AddComponent<WheelCollider>();
    w->setRadius(kWheelRadius);
    w->setSuspensionDistance(kSuspension);
    WheelFrictionCurve fwd = w->forwardFriction();
    fwd.extremumValue = kGrip;
    fwd.asymptoteValue = kGrip * 0.75f;
    w->setForwardFriction(fwd);
    colliders[i] = w;
    meshes[i] = MeshObject(car, std::string(names[i]) + "Wheel", at[i], WheelMesh(kWheelRadius, kWheelWidth), unlitWheel);
  }
  auto standardBody = MakeMaterial("Standard", Color::white());
  // The respawn blink fades the body between alpha 1 and 0.3, so it is drawn see-through; the
  // wheels stay solid (drawn first, they show through where they are in front).
  standardBody->renderQueue = kTransparentQueue;
  auto unlitBody = MakeMaterial("Unlit/Texture", Color::white());
  CarShape shape;
  shape.width = kBodySize.x;
  shape.height = kBodySize.y;
  shape.length = kBodySize.z;
  shape.clearance = 0.08f;
  GameObject* body = MeshObject(car, "Body", kBodyCenter, CarBodyMesh(shape, networked ? kNetworkPaint : kPaint), unlitBody);

  auto* cc = car.AddComponent<QVD_CarControllerV3>();
  cc->engineClip = SoundClip("carEngine", 2);
  cc->windClip = SoundClip("carWind", 4);
  cc->skidClip = SoundClip("carSkid", 2);
  cc->FrontLeftWheelCollider = colliders[0];
  cc->FrontRightWheelCollider = colliders[1];
  cc->RearLeftWheelCollider = colliders[2];
  cc->RearRightWheelCollider = colliders[3];
  cc->FrontLeftWheelTransform = meshes[0]->transform();
  cc->FrontRightWheelTransform = meshes[1]->transform();
  cc->RearLeftWheelTransform = meshes[2]->transform();
  cc->RearRightWheelTransform = meshes[3]->transform();
  cc->COM = com->transform();
  cc->wheelTypeChoise = CarControllerV3::WheelType::AWD;
  cc->engineTorque = kEngineTorque;
  cc->brakeTorque = kBrakeTorque;

  auto* ph = car.AddComponent<ZEP_PlayerHandler>();
  ph->lowestFuelValue = kLowestFuel;
  ph->body = body;
  ph->carBody = body;
  for (int i = 0; i < 4; ++i) ph->wheel[static_cast<size_t>(i)] = meshes[i];
  ph->standardMaterial = standardBody;
  ph->unlitMaterial = unlitBody;
  ph->standardWheelMat = standardWheel;
  ph->unlitWheelMat = unlitWheel;
  ph->sukhteCar = Texture2D::Solid(4, 4, Color(0.1f, 0.1f, 0.1f, 1));
  ph->sukhteWheels = Texture2D::Solid(4, 4, Color(0.05f, 0.05f, 0.05f, 1));
  ph->particleLeft = MakeEffect(car, "RoadSideLeft", {-1, 0, 0});
  ph->particleRight = MakeEffect(car, "RoadSideRight", {1, 0, 0});
  ph->CollectableEffect = MakeEffect(car, "CollectableEffect");
  ph->PolotoniumEffect = MakeEffect(car, "PolotoniumEffect");
  ph->feulCollecting = MakeEffect(car, "FuelCollecting");
  ph->explosionEffect = MakeEffect(car, "ExplosionEffect");
  ph->damageSmoke1 = MakeEffect(car, "DamageSmoke1", {0, 0.8f, 1.8f});
  ph->damageSmoke2 = MakeEffect(car, "DamageSmoke2", {0, 0.8f, 1.8f});
  ph->boostEffect = MakeEffect(car, "BoostEffect", {0, 0.3f, -2.3f});

  static const Sound kSounds[] = {{"carHit", 1, false},        {"carStart", 1.5f, false},
                                  {"lowestFuel", 2, true},     {"roadSide", 1, true},
                                  {"healthAlarm", 2, false},   {"explosionCar", 3, false},
                                  {"carBoost", 4, true},       {"boostFull", 1, false},
                                  {"oraniumCollect", 1, false}, {"fuelCollect", 1, false},
                                  {"boostCollect", 1, false},  {"barrelExplosion", 2, false}};
  Ref<AudioSource>* slots[] = {&ph->carHit,       &ph->carStart,       &ph->lowestFuel,   &ph->roadSide,
                               &ph->healthAlarm,  &ph->explosionCar,   &ph->carBoost,     &ph->boostFull,
                               &ph->oraniumCollect, &ph->fuelCollect,  &ph->boostCollect, &ph->barrelExplosion};
  GameObject* sounds = Child(car, "Sounds");
  for (size_t i = 0; i < std::size(kSounds); ++i) *slots[i] = MakeSound(*sounds, kSounds[i]);

  AddCarEffects(car, networked);  // side spray, player colours

  if (networked) {
    // The room's copies are driven by their players: the spawn switches the local one on.
    rb->setIsKinematic(true);
    cc->setEnabled(false);
    ph->setEnabled(false);
    car.AddComponent<NetworkChar>();  // streams the owner's car, moves the others' copies
  }
}

}  // namespace

std::vector<std::string> RegisterPlayerCarTemplates(Engine& engine) {
  engine.RegisterPrefab(kSedan, [](GameObject& car) { BuildCar(car, false); });
  engine.RegisterPrefab(kNetworkCar, [](GameObject& car) { BuildCar(car, true); });
  return {kSedan};
}

}  // namespace scenes
