/*
 * Places colliders at known distances along +z and checks what rays and sphere casts report, then
 * how layers filter both queries and collisions. Most query tests never step the world, because a
 * newly added collider can be found straight away. Moving an existing one is different: the last
 * test shows that queries keep the old place until a step or SyncTransforms. Expected distances
 * are to the near face, so a box 1 m thick centred at z = 10 is hit at 9.5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsFixture.h"

using namespace eng;
using physicstest::PhysicsTest;

namespace {

class Queries : public PhysicsTest {
 protected:
  // Layers 8 and 9 get their names before a test body runs, since LayerMask::GetMask looks them up
  // by name.
  void SetUp() override {
    PhysicsTest::SetUp();
    engine().SetLayerName(8, "TrafficCar");
    engine().SetLayerName(9, "Road");
  }
};

TEST_F(Queries, ARayReportsTheNearestHitWithItsColliderBodyAndTransform) {
  auto* wall = Box("Wall", {0, 0, 10}, {4, 4, 1}, 1, false);
  auto* crate = Box("Crate", {0, 0, 5}, {1, 1, 1}, 1, true);
  crate->GetComponent<Rigidbody>()->setUseGravity(false);
  RaycastHit hit;
  // The direction has length 2, yet the distance expected is 4.5 and not 2.25: directions are
  // normalized and distances are in metres.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
  EXPECT_EQ(hit.collider, crate->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.rigidbody, crate->GetComponent<Rigidbody>());
  EXPECT_EQ(hit.transform, crate->transform());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_TRUE(hit.point == Vector3(0, 0, 4.5f));
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  // Too short, or pointing away: nothing.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}));
  // RaycastAll is expected nearest first, although the wall was created before the crate.
  auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider->gameObject(), crate);
  EXPECT_EQ(all[1].collider->gameObject(), wall);
  EXPECT_EQ(all[1].rigidbody, nullptr);
  EXPECT_NEAR(all[1].distance, 9.5f, 1e-3f);
}

TEST_F(Queries, LayerMasksAndTheTriggerOptionChooseWhatARaySees) {
  auto* near = Box("Near", {0, 0, 3}, {1, 1, 1}, 1, false);
  near->setLayer(8);
  auto* far = Box("Far", {0, 0, 6}, {1, 1, 1}, 1, false);
  far->setLayer(9);
  auto* ghost = Box("Ghost", {0, 0, 1.5f}, {1, 1, 1}, 1, false);
  ghost->GetComponent<BoxCollider>()->setIsTrigger(true);
  auto* hidden = Box("Hidden", {0, 0, 2.2f}, {0.5f, 0.5f, 0.2f}, 1, false);
  hidden->setLayer(2);  // "Ignore Raycast"
  // Near faces along the ray are Ghost 1.0, Hidden 2.1, Near 2.5 and Far 5.5, so each case names
  // the first one its mask and trigger option let through. UseGlobal follows worldHitsTriggers,
  // while Ignore and Collide override it. Ghost keeps the default layer, so the "Road" mask skips
  // it even with triggers on.
  struct Case {
    int mask;
    QueryTriggerInteraction triggers;
    bool worldHitsTriggers;
    const char* expected;  // nullptr: no hit
  } cases[] = {
      {Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true, "Ghost"},
      {Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, "Near"},
      {Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false, "Near"},
      {Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide, false, "Ghost"},
      {Physics::AllLayers, QueryTriggerInteraction::Ignore, true, "Hidden"},
      {LayerMask::GetMask("Road"), QueryTriggerInteraction::UseGlobal, true, "Far"},
      {LayerMask::GetMask("TrafficCar", "Road"), QueryTriggerInteraction::Ignore, true, "Near"},
      {0, QueryTriggerInteraction::Collide, true, nullptr},
  };
  for (const Case& c : cases) {
    Physics::setQueriesHitTriggers(c.worldHitsTriggers);
    RaycastHit hit;
    bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask, c.triggers);
    if (!c.expected) {
      EXPECT_FALSE(got) << c.mask;
      // With no hit there is no collider to read, and expected is null, so the name comparison
      // must be skipped.
      continue;
    }
    ASSERT_TRUE(got) << c.expected;
    EXPECT_EQ(hit.collider->gameObject()->name(), c.expected) << c.mask << " " << static_cast<int>(c.triggers);
  }
}

TEST_F(Queries, EachChildColliderOfABodyKeepsItsOwnLayer) {
  auto* car = GameObject::Create("Car");
  car->transform()->setPosition({0, 0, 5});
  car->AddComponent<Rigidbody>()->setIsKinematic(true);
  auto* bumper = GameObject::Create("Bumper");
  bumper->transform()->SetParent(car->transform(), false);
  bumper->transform()->setLocalPosition({0, 0, -2});
  bumper->AddComponent<BoxCollider>();
  // Set after the collider was added, and the rays below must see it without a step. The car's
  // root keeps the default layer, so taking the layer from the body would make both rays miss.
  bumper->setLayer(9);
  auto* cabin = GameObject::Create("Cabin");
  cabin->transform()->SetParent(car->transform(), false);
  cabin->AddComponent<BoxCollider>();
  cabin->setLayer(8);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::GetMask("TrafficCar")));
  EXPECT_EQ(hit.collider->gameObject(), cabin);
  // For a collider under a Rigidbody, hit.transform is the body's; the child itself is reached
  // through hit.collider.
  EXPECT_EQ(hit.transform, car->transform());
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::GetMask("Road")));
  EXPECT_EQ(hit.collider->gameObject(), bumper);
}

TEST_F(Queries, ASphereCastFindsWhatARayWouldMiss) {
  // The post's side is at x = 0.8 - 0.25 = 0.55: clear of the ray at x = 0 but within the sphere's
  // 0.6 reach.
  auto* post = Box("Post", {0.8f, 0, 5}, {0.5f, 4, 0.5f}, 1, false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.6f, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject(), post);
  EXPECT_NEAR(hit.point.x, 0.55f, 0.05f);
  // Distance is how far the sphere's centre travels. It touches the post's corner at z = 4.75 -
  // sqrt(0.6² - 0.55²), about 4.51, before the centre reaches the front face.
  EXPECT_GT(hit.distance, 4.0f);
  EXPECT_LT(hit.distance, 4.75f);
  // Already touching where it starts: not a hit.
  EXPECT_FALSE(Physics::SphereCast({0.8f, 0, 5}, 0.5f, {0, 0, -1}, hit, 3));
}

TEST_F(Queries, RaysWithoutLengthOrWithNonFiniteValuesFindNothing) {
  // Large and straight ahead, so a valid ray would hit it at 4.5; a miss can only come from the
  // bad values.
  Box("Wall", {0, 0, 5}, {10, 10, 1}, 1, false);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Covers a zero direction, lengths that are zero, negative or NaN, and non-finite parts in the
  // origin or direction. Infinity is refused in a direction but accepted as a length.
  struct Case {
    Vector3 origin, dir;
    float length;
  } cases[] = {{{0, 0, 0}, {0, 0, 0}, 100}, {{0, 0, 0}, {0, 0, 1}, 0},   {{0, 0, 0}, {0, 0, 1}, -5},
               {{0, 0, 0}, {nan, 0, 1}, 100}, {{0, nan, 0}, {0, 0, 1}, 100}, {{0, 0, 0}, {0, 0, 1}, nan},
               {{0, 0, 0}, {inf, 0, 1}, 100}};
  for (const Case& c : cases) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(c.origin, c.dir, hit, c.length)) << c.dir.ToString() << " " << c.length;
    EXPECT_TRUE(Physics::RaycastAll(c.origin, c.dir, c.length).empty());
    EXPECT_FALSE(Physics::SphereCast(c.origin, 0.5f, c.dir, hit, c.length));
  }
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, inf));  // an endless ray is fine
}

TEST_F(Queries, TheLayerMatrixDecidesWhatCollides) {
  auto* ground = Ground();
  ground->setLayer(9);
  auto* passes = Box("Passes", {0, 2, 0});
  passes->setLayer(8);
  auto* lands = Box("Lands", {3, 2, 0});
  Physics::IgnoreLayerCollision(8, 9);
  // Read with the layers swapped, since the setting holds for the pair in either order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  Frames(60);
  // 1.2 s of free fall is about 7 m, which puts the box well below the slab's underside at y = -1.
  // Allowing the pair again therefore leaves it out of contact.
  EXPECT_LT(passes->transform()->position().y, -1);
  EXPECT_NEAR(lands->transform()->position().y, 0.5f, 0.02f);
  // Allowed again, the next box of that layer lands.
  Physics::IgnoreLayerCollision(8, 9, false);
  auto* later = Box("Later", {6, 2, 0});
  later->setLayer(8);
  Frames(60);
  EXPECT_NEAR(later->transform()->position().y, 0.5f, 0.02f);
  // A layer changed on a resting body takes effect at once.
  lands->setLayer(8);
  Physics::IgnoreLayerCollision(8, 9);
  // The box has rested for over a second and may be asleep; a sleeping body would stay where it is
  // although nothing holds it up any more.
  lands->GetComponent<Rigidbody>()->WakeUp();
  Frames(30);
  EXPECT_LT(lands->transform()->position().y, 0);
}

TEST_F(Queries, AMovedStaticColliderIsTakenInAtTheNextStep) {
  auto* wall = Box("Wall", {0, 0, 10}, {4, 4, 1}, 1, false);
  // Takes the wall into the world at z = 10 first, so the change that follows is a move of a known
  // collider.
  Frames(1);
  wall->transform()->setPosition({0, 0, 20});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);  // queries see the world as of the last step
  Frames(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
  wall->transform()->setPosition({0, 0, 30});
  // Brings the moved transform into the physics world without advancing time.
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);
}

}  // namespace
