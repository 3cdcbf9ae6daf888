#pragma once
// Builders for physics scenes: a ground slab, boxes, and a four-wheel test car.
#include <string>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/physics/PhysicsAll.h"
#include "support/EngineFixture.h"

namespace physicstest {

using namespace eng;

// Records every contact callback its object receives, as "Kind:OtherName".
class ContactLog : public MonoBehaviour {
 public:
  std::vector<std::string> events;
  std::vector<Collision> collisions;
  void OnTriggerEnter(Collider* o) override { events.push_back("TriggerEnter:" + o->gameObject()->name()); }
  void OnTriggerStay(Collider* o) override { ++stays; (void)o; }
  void OnTriggerExit(Collider* o) override { events.push_back("TriggerExit:" + o->gameObject()->name()); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("CollisionEnter:" + c.collider->gameObject()->name());
    collisions.push_back(c);
  }
  void OnCollisionStay(const Collision& c) override { ++stays; (void)c; }
  void OnCollisionExit(const Collision& c) override { events.push_back("CollisionExit:" + c.collider->gameObject()->name()); }
  int Count(const std::string& e) const {
    int n = 0;
    for (auto& s : events) n += s == e;
    return n;
  }
  int stays = 0;
};

// Each frame is exactly one physics step (0.02 s), so frames count steps.
class PhysicsTest : public testsupport::EngineTest {
 public:
  PhysicsTest() : EngineTest(0.02f) {}

  // A static slab whose top is at height `top`.
  GameObject* Ground(float top = 0, Vector3 size = {200, 1, 2000}, std::string name = "Ground") {
    auto* g = GameObject::Create(std::move(name));
    g->transform()->setPosition({0, top - size.y * 0.5f, size.z * 0.5f - 100});
    g->AddComponent<BoxCollider>()->setSize(size);
    return g;
  }
  GameObject* Box(const std::string& name, Vector3 pos, Vector3 size = {1, 1, 1}, float mass = 1, bool body = true) {
    auto* g = GameObject::Create(name);
    g->transform()->setPosition(pos);
    g->AddComponent<BoxCollider>()->setSize(size);
    if (body) g->AddComponent<Rigidbody>()->setMass(mass);
    return g;
  }

  struct Car {
    GameObject* root;
    Rigidbody* rb;
    WheelCollider* wheels[4];  // front left, front right, rear left, rear right
    float speed() const { return rb->velocity().magnitude(); }
  };
  // A 1500 kg car on its wheels, nose along +z, wheels 0.35 m with 0.3 m of travel; it
  // settles with its origin about 0.33 m above the road.
  Car MakeCar(Vector3 pos = {0, 0.4f, 0}, float mass = 1500) {
    Car car{};
    engine().BeginBuild();
    car.root = GameObject::Create("Car");
    car.root->transform()->setPosition(pos);
    auto* body = GameObject::Create("Body");
    body->transform()->SetParent(car.root->transform(), false);
    body->transform()->setLocalPosition({0, 0.35f, 0});
    body->AddComponent<BoxCollider>()->setSize({1.8f, 0.6f, 4.2f});
    car.rb = car.root->AddComponent<Rigidbody>();
    car.rb->setMass(mass);
    car.rb->setCenterOfMass({0, 0.1f, 0});
    const Vector3 at[4] = {{-0.8f, 0.1f, 1.3f}, {0.8f, 0.1f, 1.3f}, {-0.8f, 0.1f, -1.3f}, {0.8f, 0.1f, -1.3f}};
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
      auto* w = GameObject::Create(names[i]);
      w->transform()->SetParent(car.root->transform(), false);
      w->transform()->setLocalPosition(at[i]);
      car.wheels[i] = w->AddComponent<WheelCollider>();
      car.wheels[i]->setRadius(0.35f);
      car.wheels[i]->setSuspensionDistance(0.3f);
      car.wheels[i]->setSuspensionSpring({50000, 5000, 0.5f});
    }
    engine().EndBuild();
    return car;
  }
};

}  // namespace physicstest
