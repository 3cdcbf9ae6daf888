/*
 * Builds small scenes with the fixture's Box and Ground, steps them a fixed number of 0.02 s
 * frames, and compares what ContactLog recorded with the expected callbacks. Trigger tests check
 * the order and number of enter and exit events, while the landing test also reads the stored
 * Collision seen from each side. Object names matter, because the log builds its strings from
 * them. The last test swaps the log for a component that changes the scene from inside its
 * callbacks.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace eng;
using physicstest::ContactLog;
using physicstest::PhysicsTest;

namespace {

using Contacts = PhysicsTest;

TEST_F(Contacts, TriggerEnterAndExitFireOncePerCrossingOnBothObjects) {
  auto* gate = Box("Gate", {0, 1, 0}, {2, 2, 2}, 1, false);
  gate->GetComponent<BoxCollider>()->setIsTrigger(true);
  auto* gateLog = gate->AddComponent<ContactLog>();
  auto* car = Box("Car", {-6, 1, 0});
  auto* rb = car->GetComponent<Rigidbody>();
  // Without gravity the car stays at y = 1; there is no ground here to carry it.
  rb->setUseGravity(false);
  auto* carLog = car->AddComponent<ContactLog>();

  rb->setVelocity({5, 0, 0});
  // 5 m/s is 0.1 m a step, so 120 steps take the car from x = -6 to 6. The boxes overlap while |x|
  // < 1.5, about 30 steps a crossing, which leaves room for the check on stays.
  Frames(120);  // through the gate and out
  rb->setVelocity({-5, 0, 0});
  Frames(120);  // and back
  const std::vector<std::string> gateSaw = {"TriggerEnter:Car", "TriggerExit:Car", "TriggerEnter:Car", "TriggerExit:Car"};
  const std::vector<std::string> carSaw = {"TriggerEnter:Gate", "TriggerExit:Gate", "TriggerEnter:Gate",
                                           "TriggerExit:Gate"};
  EXPECT_EQ(gateLog->events, gateSaw);
  EXPECT_EQ(carLog->events, carSaw);
  EXPECT_GT(gateLog->stays, 10);
  // The trigger never pushed: the car kept its speed.
  EXPECT_NEAR(rb->velocity().x, -5, 1e-4f);
}

TEST_F(Contacts, ASwitchedOffColliderLeavesQuietlyAndEntersAgainWhenBack) {
  auto* zone = Box("Zone", {0, 1, 0}, {4, 4, 4}, 1, false);
  zone->GetComponent<BoxCollider>()->setIsTrigger(true);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  auto* box = Box("Box", {0, 1, 0});
  // Kinematic keeps the box inside the zone with nothing beneath it, so each later event comes
  // from switching and not from movement.
  box->GetComponent<Rigidbody>()->setIsKinematic(true);
  Frames(3);
  EXPECT_EQ(zoneLog->events, std::vector<std::string>{"TriggerEnter:Box"});
  box->GetComponent<BoxCollider>()->setEnabled(false);
  Frames(3);
  box->GetComponent<BoxCollider>()->setEnabled(true);
  Frames(3);
  box->SetActive(false);
  Frames(3);
  box->SetActive(true);
  Frames(3);
  // Whole lists are compared, so a TriggerExit from switching off the collider or the object would
  // fail here. The three enters are the first overlap, the collider's return and the object's
  // return.
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"TriggerEnter:Box", "TriggerEnter:Box", "TriggerEnter:Box"}));
}

TEST_F(Contacts, ATriggerOnAChildOfABodyReportsToTheChildAndTheBody) {
  auto* pickup = Box("Pickup", {0, 1, 5}, {1, 1, 1}, 1, false);
  pickup->GetComponent<BoxCollider>()->setIsTrigger(true);
  auto* car = GameObject::Create("Car");
  car->transform()->setPosition({0, 1, 0});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->setUseGravity(false);
  car->AddComponent<BoxCollider>();
  auto* carLog = car->AddComponent<ContactLog>();
  auto* sensor = GameObject::Create("Sensor");
  sensor->transform()->SetParent(car->transform(), false);
  sensor->transform()->setLocalPosition({0, 0, 2});
  auto* sc = sensor->AddComponent<BoxCollider>();
  sc->setIsTrigger(true);
  auto* sensorLog = sensor->AddComponent<ContactLog>();
  // The sensor has no Rigidbody of its own; its collider belongs to the one on its parent.
  EXPECT_EQ(sc->attachedRigidbody(), rb);
  Frames(1);
  // 60 steps at 5 m/s carry the car 6 m, enough for both the sensor, 2 m ahead, and the car's own
  // box to reach the pickup at z = 5.
  rb->setVelocity({0, 0, 5});
  Frames(60);
  // The sensor reached the pickup first; the car's own box followed.
  EXPECT_EQ(sensorLog->Count("TriggerEnter:Pickup"), 1);
  EXPECT_EQ(carLog->Count("TriggerEnter:Pickup"), 2);  // as the sensor's body and with its own box
  // A body's own trigger never reports the body itself.
  EXPECT_EQ(carLog->Count("TriggerEnter:Sensor"), 0);
  EXPECT_EQ(sensorLog->Count("TriggerEnter:Car"), 0);
}

TEST_F(Contacts, ALandingReportsCollisionWithContactsAndRelativeVelocityOnBothSides) {
  auto* ground = Ground();
  auto* groundLog = ground->AddComponent<ContactLog>();
  auto* box = Box("Box", {0, 3.5f, 0});
  auto* boxLog = box->AddComponent<ContactLog>();
  // The box's underside starts at 3 m and lands after about 0.78 s, or 39 steps; the remaining
  // steps supply the stay callbacks.
  Frames(80);
  // These must be assertions that stop the test, since collisions[0] is read from both logs below.
  ASSERT_EQ(boxLog->Count("CollisionEnter:Ground"), 1);
  ASSERT_EQ(groundLog->Count("CollisionEnter:Box"), 1);
  const Collision& onBox = boxLog->collisions[0];
  EXPECT_EQ(onBox.gameObject, ground);
  EXPECT_EQ(onBox.rigidbody, nullptr);
  ASSERT_GT(onBox.contactCount(), 0);
  EXPECT_NEAR(onBox.contacts[0].normal.y, 1, 1e-3f);
  EXPECT_NEAR(onBox.contacts[0].point.y, 0, 0.05f);
  EXPECT_EQ(onBox.contacts[0].thisCollider, box->GetComponent<BoxCollider>());
  // It fell 3 m: about 7.7 m/s.
  EXPECT_NEAR(onBox.relativeVelocity.magnitude(), std::sqrt(2 * 9.81f * 3), 0.4f);
  // Relative velocity is the other object's minus the receiver's: 0 - (-7.7) is upwards for the
  // box, and the ground gets the negated value. Normals likewise point towards the receiver.
  EXPECT_GT(onBox.relativeVelocity.y, 0);
  const Collision& onGround = groundLog->collisions[0];
  EXPECT_EQ(onGround.rigidbody, box->GetComponent<Rigidbody>());
  EXPECT_EQ(onGround.gameObject, box);
  EXPECT_NEAR(onGround.contacts[0].normal.y, -1, 1e-3f);
  EXPECT_TRUE(onGround.relativeVelocity == onBox.relativeVelocity * -1.0f);
  EXPECT_GT(boxLog->stays, 5);

  // Lifted off, both sides are told once.
  box->GetComponent<Rigidbody>()->setPosition({0, 3, 0});
  Frames(2);
  EXPECT_EQ(boxLog->Count("CollisionExit:Ground"), 1);
  EXPECT_EQ(groundLog->Count("CollisionExit:Box"), 1);
}

TEST_F(Contacts, CallbacksMayDeactivateAndDestroyWhatTheyTouch) {
  Ground();
  struct Eater : MonoBehaviour {
    void OnCollisionEnter(const Collision& c) override { c.gameObject->SetActive(false); }
    void OnTriggerEnter(Collider* other) override { Destroy(other->gameObject()); }
  };
  auto* a = Box("A", {0, 0.5f, 0});
  Frames(20);
  // Added only after A has come to rest, so A's own landing is not answered by switching off the
  // ground.
  a->AddComponent<Eater>();
  auto* b = Box("B", {0, 3, 0});
  auto* zone = Box("Zone", {5, 0.5f, 0}, {1, 1, 1}, 1, false);
  zone->GetComponent<BoxCollider>()->setIsTrigger(true);
  zone->AddComponent<Eater>();
  // Held by Ref because the zone destroys C, and the Ref then tests false. B is only deactivated,
  // so its plain pointer stays usable.
  Ref<GameObject> c = Box("C", {5, 3, 0});
  Frames(150);
  EXPECT_FALSE(b->activeSelf());  // A landed, B landed on A and was switched off
  EXPECT_FALSE(c);                // C fell into the zone and was destroyed
  // Only A still has an active Rigidbody; the ground and the zone have none and are not counted.
  EXPECT_EQ(engine().System<PhysicsWorld>().bodyCount(), 1);
}

}  // namespace
