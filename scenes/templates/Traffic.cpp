#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/AudioClip.h"
#include "platform/scene/Light.h"
#include "platform/scene/Renderer.h"
#include "run/highway/ZEP_TrafficCarController.h"
#include "scenes/SoundBank.h"
#include "scenes/templates/Highway.h"
#include "scenes/templates/Meshes.h"

using namespace eng;
using scenes::highway_detail::Child;

namespace scenes {

namespace {

// ---- the traffic cars' values ---------------------------------------------------------------

// Parked far behind the start, so the stream's first frame places every car.
constexpr float kParkedZ = -1000;
const Vector3 kBody(1.8f, 1.5f, 4.4f);
// The body floats 5 cm above the road (its height is frozen): resting on the road would count
// as a crash.
constexpr float kRideHeight = 0.8f;
constexpr float kMass = 1200;
const Vector2 kSpeedRange(10, 30);  // m/s

struct Kind {
  const char* name;
  Vector3 body;
  float topSpeed;
  bool van;
};

constexpr float kWheelRadius = 0.35f, kWheelWidth = 0.26f;
// Paints the stream takes in turn (no red: the player's car is the red one).
const Color kPaints[] = {{0.93f, 0.93f, 0.9f, 1},  {0.62f, 0.64f, 0.67f, 1}, {0.15f, 0.32f, 0.7f, 1},
                         {0.95f, 0.78f, 0.15f, 1}, {0.16f, 0.5f, 0.3f, 1},   {0.2f, 0.2f, 0.23f, 1},
                         {0.3f, 0.65f, 0.85f, 1},  {0.9f, 0.5f, 0.12f, 1}};

// Where a kind's wheels sit, from the car's middle.
std::array<Vector3, 4> WheelPlaces(const Vector3& body) {
  const float hx = body.x * 0.5f - 0.3f, hz = body.z * 0.5f;
  return {Vector3(-hx - 0.2f, -0.45f, hz - 0.9f), Vector3(hx + 0.2f, -0.45f, hz - 0.9f),
          Vector3(-hx - 0.2f, -0.45f, -hz + 0.9f), Vector3(hx + 0.2f, -0.45f, -hz + 0.9f)};
}

// A kind's body in one paint with its wheels in the same mesh: a dozen cars stay a dozen draws
// (their turning wheels are not worth four more each).
std::shared_ptr<Mesh> MakeCarMesh(const Kind& kind, const Color& paint) {
  CarShape shape;
  shape.width = kind.body.x;
  shape.height = kind.body.y;
  shape.length = kind.body.z;
  shape.clearance = 0.25f;  // the box reaches down to the road; the body shows the wheels
  shape.van = kind.van;
  if (kind.van) {
    shape.beltline = 0.5f;
    shape.cabinFront = 0.16f;
    shape.cabinBack = 1.0f;
  } else {
    shape.beltline = 0.56f;
  }
  MeshBuilder b;
  AddCarBody(b, shape, paint);
  // Wheels stand out of the body's sides just enough to be seen.
  for (const Vector3& w : WheelPlaces(kind.body))
    AddWheel(b, {w.x < 0 ? -shape.width * 0.5f + kWheelWidth * 0.4f : shape.width * 0.5f - kWheelWidth * 0.4f, w.y, w.z},
             kWheelRadius, kWheelWidth);
  return b.Build(kind.van ? "TrafficVan" : "TrafficCar");
}

const Kind kKinds[2] = {{kTrafficKinds[0], kBody, kSpeedRange.y, false}, {kTrafficKinds[1], {1.9f, 1.5f, 4.8f}, 25, true}};

// The next car's mesh: the kinds' meshes in every paint, made once, taken in turn.
std::shared_ptr<Mesh> CarMesh(const Kind& kind) {
  constexpr std::size_t kPaintCount = std::size(kPaints);
  static const auto meshes = [] {
    std::array<std::array<std::shared_ptr<Mesh>, kPaintCount>, 2> m;
    for (std::size_t k = 0; k < 2; ++k)  // kinds in kKinds order: the car, then the van
      for (std::size_t p = 0; p < kPaintCount; ++p) m[k][p] = MakeCarMesh(kKinds[k], kPaints[p]);
    return m;
  }();
  static std::atomic<unsigned> next{0};
  return meshes[kind.van ? 1 : 0][next++ % kPaintCount];
}

void BuildTrafficCar(GameObject& car, const Kind& kind) {
  car.setTag("TrafficCar");
  car.transform()->setPosition({0, kRoadY + kRideHeight, kParkedZ});
  auto* rb = car.AddComponent<Rigidbody>();
  rb->setMass(kMass);
  auto* box = car.AddComponent<BoxCollider>();
  box->setSize(kind.body);
  auto* tc = car.AddComponent<ZEP_TrafficCarController>();
  tc->bodyCollider = box;
  tc->speedRange = {kSpeedRange.x, kind.topSpeed};
  tc->headlightsOn = false;  // a day run
  tc->engineSound = SoundClip("trafficEngine", 2);
  const float hx = kind.body.x * 0.5f - 0.3f, hz = kind.body.z * 0.5f;
  const std::array<Vector3, 4> wheels = WheelPlaces(kind.body);
  ShowMesh(car, CarMesh(kind), VertexColorMaterial());
  for (int i = 0; i < 4; ++i)
    tc->wheelModels.emplace_back(Child(car, "Wheel" + std::to_string(i), wheels[static_cast<std::size_t>(i)])->transform());
  auto light = [&car](const std::string& name, Vector3 at, Color c) {
    auto* l = Child(car, name, at)->AddComponent<Light>();
    l->color = c;
    l->range = 3;
    l->intensity = 0;
    l->flare = std::make_shared<Flare>(Flare{"CarLight"});
    return Ref<Light>(l);
  };
  const Color white(1, 1, 0.9f, 1), red(1, 0.1f, 0.1f, 1), amber(1, 0.6f, 0, 1);
  tc->headLights = {light("HeadLightL", {-hx, 0, hz}, white), light("HeadLightR", {hx, 0, hz}, white)};
  tc->brakeLights = {light("BrakeLightL", {-hx, 0, -hz}, red), light("BrakeLightR", {hx, 0, -hz}, red)};
  tc->signalLights = {light("SignalFL", {-hx - 0.2f, 0, hz}, amber), light("SignalFR", {hx + 0.2f, 0, hz}, amber),
                      light("SignalRL", {-hx - 0.2f, 0, -hz}, amber), light("SignalRR", {hx + 0.2f, 0, -hz}, amber)};
}

}  // namespace

void RegisterTrafficTemplates(Engine& engine) {
  for (const Kind& k : kKinds) engine.RegisterPrefab(k.name, [&k](GameObject& g) { BuildTrafficCar(g, k); });
}

}  // namespace scenes
