/*
 * Assembles a drivable car on an existing object and wires an AI controller to it. BuildAiCarBody
 * adds the rigidbody, box, wheel colliders and meshes, and returns pointers to the parts the
 * controller needs. BindAiCar then copies those pointers into the controller, so it has to run
 * second and with the same wheel layer. The array index is the contract between the two: 0 and 1
 * are front left and right, 2 and 3 rear left and right.
 */
#include "scenes/templates/AiCarBody.h"

#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Renderer.h"
#include "scenes/SoundBank.h"
#include "scenes/templates/Meshes.h"

using namespace eng;

namespace scenes {

namespace {

// The player car's body and wheels.
constexpr float kMass = 1350;
const Vector3 kBodySize(1.9f, 1.4f, 4.5f);
// The box's underside sits at 0.45 - 1.4 / 2 = -0.25, above the wheels' lowest point at -0.1 -
// 0.35 = -0.45, so the tyres reach the road before the body does.
const Vector3 kBodyCenter(0, 0.45f, 0);
const Vector3 kCenterOfMass(0, -0.3f, 0);
constexpr float kWheelRadius = 0.35f, kWheelWidth = 0.28f, kSuspension = 0.3f;
constexpr float kWheelX = 0.8f, kWheelY = -0.1f, kWheelZ = 1.4f;
constexpr float kGrip = 0.95f;

// Passing false to SetParent makes `pos` an offset in the parent's space, wherever the car stands.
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

}  // namespace

AiCarBody BuildAiCarBody(GameObject& car, int wheelLayer, const Color& paint) {
  AiCarBody out;
  auto* rb = car.AddComponent<Rigidbody>();
  rb->setMass(kMass);
  rb->setInterpolation(RigidbodyInterpolation::Interpolate);
  auto* box = car.AddComponent<BoxCollider>();
  box->setCenter(kBodyCenter);
  box->setSize(kBodySize);
  out.com = Child(car, "COM", kCenterOfMass)->transform();

  auto material = Material::Create(Shader::Find("Unlit/Texture"));
  material->setColor(Color::white());
  const char* names[4] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
  // Same order as `names`: index 2, for example, is RearLeft at (-0.8, -0.1, -1.4).
  const Vector3 at[4] = {{-kWheelX, kWheelY, kWheelZ}, {kWheelX, kWheelY, kWheelZ},
                         {-kWheelX, kWheelY, -kWheelZ}, {kWheelX, kWheelY, -kWheelZ}};
  GameObject* wheels = Child(car, "Wheel Colliders");
  for (int i = 0; i < 4; ++i) {
    GameObject* wc = Child(*wheels, std::string(names[i]) + "WheelCollider", at[i]);
    if (wheelLayer >= 0) wc->setLayer(wheelLayer);
    auto* w = wc->AddComponent<WheelCollider>();
    w->setRadius(kWheelRadius);
    w->setSuspensionDistance(kSuspension);
    // The curve is a local copy, so it takes effect only once it is set back. Past the peak, grip
    // falls from 0.95 to 0.7125.
    WheelFrictionCurve fwd = w->forwardFriction();
    fwd.extremumValue = kGrip;
    fwd.asymptoteValue = kGrip * 0.75f;
    w->setForwardFriction(fwd);
    out.colliders[i] = w;
    // The visible wheel hangs on the car, not on its collider, so the controller can move it
    // separately; it also stays off the wheel layer.
    out.wheels[i] =
        MeshObject(car, std::string(names[i]) + "Wheel", at[i], WheelMesh(kWheelRadius, kWheelWidth), material)
            ->transform();
  }
  CarShape shape;
  shape.width = kBodySize.x;
  shape.height = kBodySize.y;
  shape.length = kBodySize.z;
  shape.clearance = 0.08f;
  MeshObject(car, "Body", kBodyCenter, CarBodyMesh(shape, paint), material);
  return out;
}

void BindAiCar(AICarController& ai, const AiCarBody& body, int wheelLayer) {
  ai.engineClip = SoundClip("carEngine", 2);
  ai.skidClip = SoundClip("carSkid", 2);
  ai.crashClips = {SoundClip("carHit", 1)};
  ai.FrontLeftWheelCollider = body.colliders[0];
  ai.FrontRightWheelCollider = body.colliders[1];
  ai.RearLeftWheelCollider = body.colliders[2];
  ai.RearRightWheelCollider = body.colliders[3];
  ai.FrontLeftWheelTransform = body.wheels[0];
  ai.FrontRightWheelTransform = body.wheels[1];
  ai.RearLeftWheelTransform = body.wheels[2];
  ai.RearRightWheelTransform = body.wheels[3];
  ai.COM = body.com;
  ai.wheelTypeChoise = CarControllerV3::WheelType::AWD;
  // Layer 8 clears bit 8 (256) from the mask; a negative layer clears nothing and avoids a
  // negative shift.
  ai.obstacleLayers = Physics::DefaultRaycastLayers & ~(wheelLayer >= 0 ? 1 << wheelLayer : 0);
}

}  // namespace scenes
