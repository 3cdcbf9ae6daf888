#include <memory>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/AudioClip.h"
#include "platform/scene/Light.h"
#include "run/ZEP_TrafficCarController.h"
#include "scenes/templates/Highway.h"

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
};

void BuildTrafficCar(GameObject& car, const Kind& kind) {
  car.setTag("TrafficCar");
  car.transform()->setPosition({0, kRideHeight, kParkedZ});
  auto* rb = car.AddComponent<Rigidbody>();
  rb->setMass(kMass);
  auto* box = car.AddComponent<BoxCollider>();
  box->setSize(kind.body);
  auto* tc = car.AddComponent<ZEP_TrafficCarController>();
  tc->bodyCollider = box;
  tc->speedRange = {kSpeedRange.x, kind.topSpeed};
  tc->headlightsOn = false;  // a day run
  tc->engineSound = AudioClip::Create("trafficEngine", 2);
  const float hx = kind.body.x * 0.5f - 0.3f, hz = kind.body.z * 0.5f;
  const Vector3 wheels[4] = {{-hx - 0.2f, -0.45f, hz - 0.9f}, {hx + 0.2f, -0.45f, hz - 0.9f},
                             {-hx - 0.2f, -0.45f, -hz + 0.9f}, {hx + 0.2f, -0.45f, -hz + 0.9f}};
  for (int i = 0; i < 4; ++i) tc->wheelModels.emplace_back(Child(car, "Wheel" + std::to_string(i), wheels[i])->transform());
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

const Kind kKinds[2] = {{kTrafficKinds[0], kBody, kSpeedRange.y}, {kTrafficKinds[1], {1.9f, 1.5f, 4.8f}, 25}};

}  // namespace

void RegisterTrafficTemplates(Engine& engine) {
  for (const Kind& k : kKinds) engine.RegisterPrefab(k.name, [&k](GameObject& g) { BuildTrafficCar(g, k); });
}

}  // namespace scenes
