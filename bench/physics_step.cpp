// Cost of one physics step of a run: the player's car on its four wheels, 20 traffic cars
// (bodies with a solid box and a look-ahead trigger, held upright and on the road) and a
// road of 10 segments.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/physics/PhysicsAll.h"
#include "platform/vehicle/VehicleAll.h"

using namespace eng;

namespace {

EngineConfig deterministic() {
  EngineConfig c;
  c.fixedFrameTime = 0.02f;
  return c;
}

CarControllerV3* PlayerCar(Engine& engine) {
  engine.BeginBuild();
  auto* root = GameObject::Create("Player");
  root->transform()->setPosition({0, 0.4f, 20});
  auto* body = GameObject::Create("Body");
  body->transform()->SetParent(root->transform(), false);
  body->transform()->setLocalPosition({0, 0.35f, 0});
  body->AddComponent<BoxCollider>()->setSize({1.8f, 0.6f, 4.2f});
  root->AddComponent<Rigidbody>()->setMass(1500);
  auto* car = root->AddComponent<CarControllerV3>();
  const Vector3 at[4] = {{-0.8f, 0.1f, 1.3f}, {0.8f, 0.1f, 1.3f}, {-0.8f, 0.1f, -1.3f}, {0.8f, 0.1f, -1.3f}};
  for (const Vector3& p : at) {
    auto* w = GameObject::Create("Wheel");
    w->transform()->SetParent(root->transform(), false);
    w->transform()->setLocalPosition(p);
    auto* wc = w->AddComponent<WheelCollider>();
    wc->setRadius(0.35f);
    wc->setSuspensionSpring({50000, 5000, 0.5f});
  }
  engine.EndBuild();
  return car;
}

void BM_PhysicsStep(benchmark::State& state) {
  Engine engine(deterministic());
  for (int i = 0; i < 10; ++i) {
    auto* seg = GameObject::Create("Road");
    seg->transform()->setPosition({0, -0.5f, i * 100.0f + 50});
    seg->AddComponent<BoxCollider>()->setSize({20, 1, 100});
  }
  CarControllerV3* player = PlayerCar(engine);
  std::vector<Rigidbody*> traffic;
  for (int i = 0; i < 20; ++i) {
    auto* car = GameObject::Create("Traffic");
    car->transform()->setPosition({-6.0f + (i % 4) * 4.0f, 0.76f, 60.0f + i * 30.0f});
    car->AddComponent<BoxCollider>()->setSize({2, 1.5f, 4.5f});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->setMass(1200);
    rb->setDrag(1);
    rb->setAngularDrag(4);
    rb->setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                       RigidbodyConstraints::FreezeRotationZ);
    auto* look = GameObject::Create("TriggerVolume");
    look->transform()->SetParent(car->transform(), false);
    auto* box = look->AddComponent<BoxCollider>();
    box->setIsTrigger(true);
    box->setSize({1.96f, 1.5f, 18});
    box->setCenter({0, 0, 6.75f});
    traffic.push_back(rb);
  }
  for (int i = 0; i < 100; ++i) engine.Step();  // settle, start the engine
  player->gasInput = 0.5f;
  auto& world = engine.System<PhysicsWorld>();
  for (auto _ : state) {
    for (Rigidbody* rb : traffic) {
      rb->setVelocity({0, 0, 15});
      if (rb->position().z > 980) rb->setPosition({rb->position().x, 0.76f, 20});
    }
    if (player->rigid->position().z > 900) player->rigid->setPosition({0, 0.4f, 20});
    player->FixedUpdate();
    world.FixedStep(0.02f);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
